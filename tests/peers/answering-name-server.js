#!/usr/bin/env node
'use strict';
// A name server that answers, well or badly, by the name asked: the first label picks what a
// resolver meets (a lost datagram, a reply it must ignore, a reply it must fetch again over TCP).
// Tests name it in the resolv.conf of their case (testsupport::ScopedNames) beside or instead of
// silent-name-server.js.
//
//   node answering-name-server.js [--port N] [--host H]      default 127.0.0.1:53, UDP and TCP
//
// The first label of the name asked:
//   missing          NXDOMAIN
//   silent           never answered
//   a-only           A answered, AAAA never
//   truncated        over UDP an empty reply with the TC bit, over TCP the records
//   many             A: 100 records (127.0.54.1 to .100) in one reply, 1.6 KB, also over UDP,
//                    past the 512 bytes that a query without EDNS allows; AAAA: none (NODATA)
//   wrong-id         the first reply to each question (name and type) carries another query id
//   other-question   the first reply to each question answers other-question.invalid
//   short            the first reply to each question is 5 bytes (the query's id and 3 more)
//   garbage          the first reply to each question is 90 bytes (the query's id, then 0xff)
//   empty            the first reply to each question is an empty datagram
//   lost             the first query of the name (either type) is not answered
//   anything else    answered at once
// A reply that is answered well holds A 127.0.53.1 and AAAA ::1 (many: see above). What a first
// reply spoils is answered well on the resolver's next try, as a server that lost a packet would.
//
// Standard output, one line each:
//   READY <port>                       listening on UDP and TCP
//   QUERY <name> <type> <udp|tcp>      a query was read (each of its questions)
//   ANSWER <name> <type> <udp|tcp> <how>  a reply was sent (how: records, nxdomain, truncated,
//                                      wrong-id, other-question, short, garbage, empty)
//   UNANSWERED <name> <type> <udp|tcp>  a query was left without a reply
// Errors go to standard error; the process ends with status 1 when it cannot listen, 2 on bad usage.

const dgram = require('dgram');
const net = require('net');
const dnsPacket = require('dns-packet');
const { nameServerOptions } = require('./name-server-options');

const options = nameServerOptions('answering-name-server', process.argv.slice(2));

const RECURSION_AVAILABLE = 1 << 7;
const NXDOMAIN = 3;
const MANY = 100;

// How many queries came for each name, and for each question (name and type).
const seenNames = new Map();
const seenQuestions = new Map();
function count(map, key) {
  const n = (map.get(key) || 0) + 1;
  map.set(key, n);
  return n;
}

function records(question) {
  const label = question.name.split('.')[0].toLowerCase();
  const answer = (type, data) => ({ type, class: 'IN', name: question.name, ttl: 60, data });
  if (question.type === 'A') {
    if (label === 'many') {
      return Array.from({ length: MANY }, (_, i) => answer('A', `127.0.54.${i + 1}`));
    }
    return [answer('A', '127.0.53.1')];
  }
  if (question.type === 'AAAA' && label !== 'many') return [answer('AAAA', '::1')];
  return [];
}

function reply(query, question, extra) {
  return dnsPacket.encode({
    type: 'response',
    id: query.id,
    flags: dnsPacket.RECURSION_DESIRED | RECURSION_AVAILABLE | (extra.flags || 0),
    questions: [extra.question || question],
    answers: extra.answers || [],
  });
}

// The reply to one question, and its name for the ANSWER line; null for none.
function answer(query, question, transport, firstOfName) {
  const label = question.name.split('.')[0].toLowerCase();
  const first = count(seenQuestions, `${question.name.toLowerCase()} ${question.type}`) === 1;
  const good = { how: 'records', bytes: reply(query, question, { answers: records(question) }) };
  if (label === 'silent') return null;
  if (label === 'missing') return { how: 'nxdomain', bytes: reply(query, question, { flags: NXDOMAIN }) };
  if (label === 'a-only') return question.type === 'AAAA' ? null : good;
  if (transport === 'tcp') return good;
  if (label === 'truncated') {
    return { how: 'truncated', bytes: reply(query, question, { flags: dnsPacket.TRUNCATED_RESPONSE }) };
  }
  if (label === 'lost' && firstOfName) return null;
  if (!first) return good;
  const id = Buffer.alloc(2);
  id.writeUInt16BE(query.id);
  switch (label) {
    case 'wrong-id':
      return { how: 'wrong-id', bytes: reply({ id: (query.id + 1) & 0xffff }, question, { answers: records(question) }) };
    case 'other-question': {
      const other = { type: question.type, class: 'IN', name: 'other-question.invalid' };
      const answers = records(other).map((record) => ({ ...record, name: other.name }));
      return { how: 'other-question', bytes: reply(query, question, { question: other, answers }) };
    }
    case 'short':
      return { how: 'short', bytes: Buffer.concat([id, Buffer.from([0x81, 0x80, 0x00])]) };
    case 'garbage':
      return { how: 'garbage', bytes: Buffer.concat([id, Buffer.alloc(88, 0xff)]) };
    case 'empty':
      return { how: 'empty', bytes: Buffer.alloc(0) };
    default:
      return good;
  }
}

// Reads one query and sends each reply through send.
function serve(message, transport, send) {
  let query;
  try {
    query = dnsPacket.decode(message);
  } catch (error) {
    process.stdout.write(`QUERY ? malformed ${transport}\n`);
    return;
  }
  for (const question of query.questions || []) {
    process.stdout.write(`QUERY ${question.name} ${question.type} ${transport}\n`);
    const firstOfName = count(seenNames, question.name.toLowerCase()) === 1;
    const sent = answer(query, question, transport, firstOfName);
    if (sent === null) {
      process.stdout.write(`UNANSWERED ${question.name} ${question.type} ${transport}\n`);
      continue;
    }
    send(sent.bytes, () => process.stdout.write(`ANSWER ${question.name} ${question.type} ${transport} ${sent.how}\n`));
  }
}

function fail(error) {
  process.stderr.write(`answering-name-server: ${error.message}\n`);
  process.exit(1);
}

const udp = dgram.createSocket(options.host.includes(':') ? 'udp6' : 'udp4');
udp.on('error', fail);
udp.on('message', (message, from) => {
  serve(message, 'udp', (bytes, done) => udp.send(bytes, from.port, from.address, done));
});

// Over TCP each message is preceded by its length (two bytes, network order).
const tcp = net.createServer((connection) => {
  let pending = Buffer.alloc(0);
  connection.on('error', () => {});
  connection.on('data', (data) => {
    pending = Buffer.concat([pending, data]);
    while (pending.length >= 2 && pending.length >= 2 + pending.readUInt16BE(0)) {
      const message = pending.subarray(2, 2 + pending.readUInt16BE(0));
      pending = pending.subarray(2 + message.length);
      serve(message, 'tcp', (bytes, done) => {
        const length = Buffer.alloc(2);
        length.writeUInt16BE(bytes.length);
        connection.write(Buffer.concat([length, bytes]), done);
      });
    }
  });
});
tcp.on('error', fail);

udp.bind(options.port, options.host, () => {
  tcp.listen(udp.address().port, options.host, () => {
    process.stdout.write(`READY ${udp.address().port}\n`);
  });
});
