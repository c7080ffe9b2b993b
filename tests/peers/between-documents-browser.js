'use strict';
// Plays a browser on its DevTools pipe (commands NUL-ended on descriptor 3, replies and events on
// 4) whose one page is between two documents: it refuses Page.reload as the real browser does
// until the page's next document has committed, which it tells a moment after the first refusal.
// Every command's method goes to the file named first, one a line.
const fs = require('node:fs');

const log = process.argv[2];
const send = (message) => fs.writeSync(4, `${JSON.stringify(message)}\0`);
let committed = false;
let commitPlanned = false;
let pending = '';

function answer(command) {
  fs.appendFileSync(log, `${command.method}\n`);
  const reply = (result) => send({ id: command.id, sessionId: command.sessionId, result });
  switch (command.method) {
    case 'Browser.close': process.exit(0); break;
    case 'Target.createTarget': reply({ targetId: 'PAGE' }); break;
    case 'Target.attachToTarget': reply({ sessionId: 'SESSION' }); break;
    case 'Page.addScriptToEvaluateOnNewDocument': reply({ identifier: '1' }); break;
    case 'Page.navigate': reply({ frameId: 'PAGE', loaderId: 'NEXT' }); break;
    case 'Page.reload':
      if (committed) {
        reply({});
        break;
      }
      send({ id: command.id, sessionId: command.sessionId, error: { code: -32000, message: 'Not attached to an active page' } });
      if (!commitPlanned) {
        commitPlanned = true;
        setTimeout(() => {
          committed = true;
          send({ method: 'Page.frameNavigated', sessionId: 'SESSION',
                 params: { frame: { id: 'PAGE', loaderId: 'NEXT', url: 'https://next.test/' } } });
        }, 300);
      }
      break;
    default: reply({});
  }
}

fs.createReadStream(null, { fd: 3 })
  .on('data', (chunk) => {
    pending += chunk.toString('utf8');
    for (let end = pending.indexOf('\0'); end >= 0; end = pending.indexOf('\0')) {
      answer(JSON.parse(pending.slice(0, end)));
      pending = pending.slice(end + 1);
    }
  })
  .on('end', () => process.exit(0));
