#!/usr/bin/env node
'use strict';
// A name server that reads every query and answers none: a stalled DNS server, as a resolver meets
// it behind a broken network. Tests name it in the resolv.conf of their case
// (testsupport::ScopedNames) to hold a lookup pending for as long as they need.
//
//   node silent-name-server.js [--port N] [--host H]      default 127.0.0.1:53, UDP
//
// Standard output, one line each:
//   READY <port>            listening
//   QUERY <name> <type>     a query was read (each of its questions)
// Errors go to standard error; the process ends with status 1 when it cannot listen, 2 on bad usage.

const dgram = require('dgram');
const dnsPacket = require('dns-packet');
const { nameServerOptions } = require('./name-server-options');

const options = nameServerOptions('silent-name-server', process.argv.slice(2));

const socket = dgram.createSocket(options.host.includes(':') ? 'udp6' : 'udp4');
socket.on('error', (error) => {
  process.stderr.write(`silent-name-server: ${error.message}\n`);
  process.exit(1);
});
socket.on('message', (message) => {
  let query;
  try {
    query = dnsPacket.decode(message);
  } catch (error) {
    process.stdout.write(`QUERY ? malformed\n`);
    return;
  }
  for (const question of query.questions || []) {
    process.stdout.write(`QUERY ${question.name} ${question.type}\n`);
  }
});
socket.bind(options.port, options.host, () => {
  process.stdout.write(`READY ${socket.address().port}\n`);
});
