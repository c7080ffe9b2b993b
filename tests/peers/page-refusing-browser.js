'use strict';
// Plays a browser on its DevTools pipe (devtools-pipe.js) that answers its first commands and
// ends at the first page it is asked for, as a browser that cannot show pages does: it writes why
// to its standard error and exits with status 4.
const { reply, serveCommands } = require('./devtools-pipe');

serveCommands((command) => {
  if (command.method === 'Target.createTarget') {
    process.stderr.write('no page can be made here\n');
    process.exit(4);
  }
  reply(command, {});
});
