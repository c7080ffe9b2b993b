'use strict';
// The DevTools pipe of a browser started with --remote-debugging-pipe, for peers that play the
// browser: commands come NUL-ended on descriptor 3, replies and events go NUL-ended to 4. The
// browser has one page, target "PAGE", reached through the session "SESSION".
const fs = require('node:fs');

function send(message) {
  fs.writeSync(4, `${JSON.stringify(message)}\0`);
}

function reply(command, result) {
  send({ id: command.id, sessionId: command.sessionId, result });
}

// The answers to the commands that make, reach and prepare the page.
const setUpResults = {
  'Target.createTarget': { targetId: 'PAGE' },
  'Target.attachToTarget': { sessionId: 'SESSION' },
  'Page.addScriptToEvaluateOnNewDocument': { identifier: '1' },
};

// Answers a command that makes, reaches or prepares the page, and ends the process at
// Browser.close; false for any other command.
function answerPageSetUp(command) {
  if (command.method === 'Browser.close') process.exit(0);
  const result = setUpResults[command.method];
  if (result === undefined) return false;
  reply(command, result);
  return true;
}

// Hands each command to answer, in the order sent; the process ends when the pipe closes.
function serveCommands(answer) {
  let pending = '';
  fs.createReadStream(null, { fd: 3 })
    .on('data', (chunk) => {
      pending += chunk.toString('utf8');
      for (let end = pending.indexOf('\0'); end >= 0; end = pending.indexOf('\0')) {
        answer(JSON.parse(pending.slice(0, end)));
        pending = pending.slice(end + 1);
      }
    })
    .on('end', () => process.exit(0));
}

module.exports = { answerPageSetUp, reply, send, serveCommands };
