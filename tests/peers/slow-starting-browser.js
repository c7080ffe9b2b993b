'use strict';
// Plays headless Chromium on its DevTools pipe (devtools-pipe.js) for a browser whose start is slow
// but alive, as on a crowded machine: for the milliseconds given it does not read its pipe and
// uses the processor without a pause, writing nothing. Then it answers every command, as
// recording-browser.js does, without writing them down. slow-starting-browser.sh starts it, also
// for a start that shows only output.
const { answerPageSetUp, reply, serveCommands } = require('./devtools-pipe');

const startedUntil = Date.now() + Number(process.argv[2]);
while (Date.now() < startedUntil) {
  // busy
}

serveCommands((command) => {
  if (answerPageSetUp(command)) return;
  if (command.method === 'Page.navigate') reply(command, { frameId: 'PAGE', loaderId: 'NEXT', isDownload: false });
  else reply(command, {});
});
