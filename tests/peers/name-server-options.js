'use strict';
// The command line that the test name servers share: [--port N] [--host H], default
// 127.0.0.1:53. Bad usage ends the process with status 2, its reason on standard error.

function nameServerOptions(program, argv) {
  const usage = (message) => {
    process.stderr.write(`${program}: ${message}\n`);
    process.exit(2);
  };
  const options = { port: 53, host: '127.0.0.1' };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    if (i + 1 >= argv.length) usage(`${arg} needs a value`);
    const value = argv[++i];
    if (arg === '--host') {
      options.host = value;
    } else if (arg === '--port') {
      if (!/^\d+$/.test(value) || Number(value) > 65535) usage(`bad port '${value}'`);
      options.port = Number(value);
    } else {
      usage(`unknown argument '${arg}'`);
    }
  }
  return options;
}

module.exports = { nameServerOptions };
