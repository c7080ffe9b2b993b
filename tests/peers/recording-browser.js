'use strict';
// Plays a browser on its DevTools pipe (devtools-pipe.js) whose one page tells nothing on its own:
// it answers every command and sends no event, so that the test hands the page's events to the
// engine itself, each at the moment it chooses. Every command goes to the file named first, one a
// line, before its reply: its method, and for a script the context it was sent to
// ("in <unique id>", "in #<id>", or "as the page") and its expression.
const fs = require('node:fs');
const { answerPageSetUp, reply, serveCommands } = require('./devtools-pipe');

const log = process.argv[2];

function line(command) {
  if (command.method !== 'Runtime.evaluate') return command.method;
  const params = command.params || {};
  const where = params.uniqueContextId !== undefined ? `in ${params.uniqueContextId}`
    : params.contextId !== undefined ? `in #${params.contextId}` : 'as the page';
  return `${command.method} ${where}: ${params.expression}`;
}

serveCommands((command) => {
  fs.appendFileSync(log, `${line(command)}\n`);
  if (answerPageSetUp(command)) return;
  if (command.method === 'Page.navigate') reply(command, { frameId: 'PAGE', loaderId: 'NEXT', isDownload: false });
  else reply(command, {});
});
