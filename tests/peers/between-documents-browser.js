'use strict';
// Plays a browser on its DevTools pipe (devtools-pipe.js) whose one page is between two documents:
// it refuses Page.reload as the real browser does until the page's next document has committed,
// which it tells a moment after the first refusal. Every command's method goes to the file named
// first, one a line.
const fs = require('node:fs');
const { answerPageSetUp, reply, send, serveCommands } = require('./devtools-pipe');

const log = process.argv[2];
let committed = false;
let commitPlanned = false;

serveCommands((command) => {
  fs.appendFileSync(log, `${command.method}\n`);
  if (answerPageSetUp(command)) return;
  switch (command.method) {
    case 'Page.navigate': reply(command, { frameId: 'PAGE', loaderId: 'NEXT' }); break;
    case 'Page.reload':
      if (committed) {
        reply(command, {});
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
    default: reply(command, {});
  }
});
