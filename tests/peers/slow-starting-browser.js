'use strict';
// Plays headless Chromium on its DevTools pipe (devtools-pipe.js) for a browser whose start is slow
// but alive, as on a crowded machine: for the milliseconds named second it does not read its pipe,
// and shows only the sign of life named first: "output" writes a line to its standard error every
// 200 ms, "busy" uses the processor without a pause. Then it answers every command, as
// recording-browser.js does, without writing them down.
const { answerPageSetUp, reply, serveCommands } = require('./devtools-pipe');

const [sign, late] = process.argv.slice(2);
const startedUntil = Date.now() + Number(late);
const pause = new Int32Array(new SharedArrayBuffer(4));
while (Date.now() < startedUntil) {
  if (sign === 'output') {
    process.stderr.write('still starting\n');
    Atomics.wait(pause, 0, 0, 200);
  }
}

serveCommands((command) => {
  if (answerPageSetUp(command)) return;
  if (command.method === 'Page.navigate') reply(command, { frameId: 'PAGE', loaderId: 'NEXT', isDownload: false });
  else reply(command, {});
});
