#!/usr/bin/env node
'use strict';
// Scriptable HTTPS (or plain HTTP) server for tests. Node built-ins only.
//
//   node tls-fixture.js --cert F --key F [--port N] [--host H]
//   node tls-fixture.js --plain [--port N] [--host H]
//   node tls-fixture.js --stall-handshake [--port N] [--host H]
//
// Standard output, one line each:
//   READY <port>          listening
//   REQUEST <json>        a request was read in full: {method, path, httpVersion, headers, bodyBase64},
//                         headers being the [name, value] pairs in the order and spelling received
//   CONNECTION <port>     --stall-handshake only: a TCP connection was accepted (remote port)
//   TLSERROR <json>       a TLS handshake failed: {code, message}
// Errors go to standard error; the process ends with status 1 when it cannot listen, 2 on bad usage.

const fs = require('fs');
const http = require('http');
const https = require('https');
const net = require('net');

function usage(message) {
  process.stderr.write(`tls-fixture: ${message}\n`);
  process.exit(2);
}

function parseArgs(argv) {
  const options = { port: 443, host: '127.0.0.1', plain: false, stallHandshake: false };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) usage(`${arg} needs a value`);
      return argv[++i];
    };
    switch (arg) {
      case '--cert': options.cert = value(); break;
      case '--key': options.key = value(); break;
      case '--host': options.host = value(); break;
      case '--port': {
        const text = value();
        if (!/^\d+$/.test(text) || Number(text) > 65535) usage(`bad port '${text}'`);
        options.port = Number(text);
        break;
      }
      case '--plain': options.plain = true; break;
      case '--stall-handshake': options.stallHandshake = true; break;
      default: usage(`unknown argument '${arg}'`);
    }
  }
  const hasTlsFiles = options.cert !== undefined || options.key !== undefined;
  if (options.plain && hasTlsFiles) usage('--plain takes neither --cert nor --key');
  if (!options.plain && !options.stallHandshake && (options.cert === undefined || options.key === undefined)) {
    usage('give --cert and --key, or --plain');
  }
  return options;
}

function emit(kind, payload) {
  process.stdout.write(`${kind} ${payload}\n`);
}

// Byte i of /bytes/<n> is i % 251, so a client can check any slice of the body.
function patternBytes(offset, length) {
  const buffer = Buffer.allocUnsafe(length);
  for (let i = 0; i < length; i++) buffer[i] = (offset + i) % 251;
  return buffer;
}

const MAX_BYTES = 256 * 1024 * 1024;

function sendText(res, status, text, extraHeaders = {}) {
  const body = Buffer.from(text, 'utf8');
  res.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', 'Content-Length': body.length, ...extraHeaders });
  res.end(body);
}

function sendBytes(res, count) {
  res.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': count });
  const piece = 64 * 1024;
  let sent = 0;
  const pump = () => {
    while (sent < count) {
      const length = Math.min(piece, count - sent);
      const more = res.write(patternBytes(sent, length));
      sent += length;
      if (!more) {
        res.once('drain', pump);
        return;
      }
    }
    res.end();
  };
  pump();
}

function sendChunked(res) {
  // No Content-Length: an HTTP/1.1 response goes out chunked, one chunk per write.
  res.writeHead(200, { 'Content-Type': 'application/json' });
  const parts = ['{"chunked":true,', '"parts":[1,2,', '3]}'];
  let index = 0;
  const next = () => {
    if (res.destroyed) return;
    res.write(parts[index++]);
    if (index < parts.length) setTimeout(next, 25);
    else setTimeout(() => res.end(), 25);
  };
  next();
}

function route(req, res, recordJson) {
  const target = req.url;
  const pathOnly = target.split('?')[0];
  let match;

  if (pathOnly.startsWith('/echo')) {
    const body = Buffer.from(recordJson, 'utf8');
    res.writeHead(200, { 'Content-Type': 'application/json', 'Content-Length': body.length });
    res.end(body);
  } else if ((match = /^\/status\/(\d{3})$/.exec(pathOnly))) {
    const status = Number(match[1]);
    if (status < 200 || status > 599) {
      sendText(res, 400, 'status must be 200 to 599');
    } else if (status === 204 || status === 304) {
      res.writeHead(status);
      res.end();
    } else {
      sendText(res, status, `status ${status}`);
    }
  } else if (pathOnly === '/chunked') {
    sendChunked(res);
  } else if ((match = /^\/redirect\/(\d+)$/.exec(pathOnly))) {
    const k = Number(match[1]);
    if (k === 0) sendText(res, 200, 'redirected');
    else sendText(res, 302, 'found', { Location: `/redirect/${k - 1}` });
  } else if (pathOnly === '/redirect-abs') {
    const to = new URL(target, 'http://fixture.invalid').searchParams.get('to');
    if (!to) sendText(res, 400, 'missing to');
    else sendText(res, 302, 'found', { Location: to });
  } else if (pathOnly === '/continue-then-ok') {
    // One interim answer, then the real one.
    res.writeContinue();
    sendText(res, 200, 'ok');
  } else if (pathOnly === '/continue-forever') {
    // An interim answer every 50 ms and never a real one; after 100 of them the connection ends,
    // so a client that keeps waiting sees the end of the stream rather than its time-out.
    let sent = 0;
    const timer = setInterval(() => {
      if (res.destroyed || sent === 100) {
        clearInterval(timer);
        res.socket?.destroy();
        return;
      }
      res.writeContinue();
      sent += 1;
    }, 50);
    res.on('close', () => clearInterval(timer));
  } else if (pathOnly === '/hang') {
    // Never answer; the socket stays open until the client gives up or the fixture stops.
  } else if ((match = /^\/bytes\/(\d+)$/.exec(pathOnly))) {
    const count = Number(match[1]);
    if (count > MAX_BYTES) sendText(res, 400, `at most ${MAX_BYTES} bytes`);
    else sendBytes(res, count);
  } else if (pathOnly === '/sandboxed') {
    // A page whose own policy makes it sandboxed: its scripts run with an opaque origin.
    const body = Buffer.from('<!doctype html><title>sandboxed</title><p>sandboxed</p>', 'utf8');
    res.writeHead(200, {
      'Content-Type': 'text/html; charset=utf-8',
      'Content-Length': body.length,
      'Content-Security-Policy': 'sandbox allow-scripts',
    });
    res.end(body);
  } else if (pathOnly === '/headers') {
    res.setHeader('Content-Type', 'text/plain; charset=utf-8');
    res.setHeader('x-pagination', '{"TotalCount":3}');
    res.setHeader('X-Custom', 'a');
    res.setHeader('Cache-Control', 'no-store');
    res.setHeader('Content-Length', 2);
    res.writeHead(200);
    res.end('ok');
  } else {
    sendText(res, 404, 'not found');
  }
}

function handleRequest(req, res) {
  const chunks = [];
  req.on('data', (chunk) => chunks.push(chunk));
  req.on('end', () => {
    const headers = [];
    for (let i = 0; i + 1 < req.rawHeaders.length; i += 2) headers.push([req.rawHeaders[i], req.rawHeaders[i + 1]]);
    const record = {
      method: req.method,
      path: req.url,
      httpVersion: req.httpVersion,
      headers,
      bodyBase64: Buffer.concat(chunks).toString('base64'),
    };
    const recordJson = JSON.stringify(record);
    emit('REQUEST', recordJson);
    route(req, res, recordJson);
  });
}

function announce(server) {
  emit('READY', String(server.address().port));
}

function listen(server, options) {
  server.on('error', (error) => {
    process.stderr.write(`tls-fixture: cannot listen on ${options.host}:${options.port}: ${error.message}\n`);
    process.exit(1);
  });
  server.listen(options.port, options.host, () => announce(server));
}

function main() {
  const options = parseArgs(process.argv.slice(2));

  if (options.stallHandshake) {
    const held = new Set();
    const server = net.createServer((socket) => {
      // Keep the connection and never speak: the client's handshake waits forever.
      held.add(socket);
      emit('CONNECTION', String(socket.remotePort));
      socket.on('error', () => {});
      socket.on('close', () => held.delete(socket));
    });
    listen(server, options);
    return;
  }

  let server;
  if (options.plain) {
    server = http.createServer(handleRequest);
  } else {
    let cert;
    let key;
    try {
      cert = fs.readFileSync(options.cert);
      key = fs.readFileSync(options.key);
    } catch (error) {
      usage(error.message);
    }
    server = https.createServer({ cert, key }, handleRequest);
    server.on('tlsClientError', (error) => {
      emit('TLSERROR', JSON.stringify({ code: error.code || null, message: error.message }));
    });
  }
  // A test may send slowly or hold a request open on purpose; the fixture never times it out.
  server.requestTimeout = 0;
  server.headersTimeout = 0;
  server.keepAliveTimeout = 0;
  server.timeout = 0;
  server.on('clientError', (error, socket) => {
    if (socket.writable) socket.end('HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n');
    else socket.destroy();
  });
  listen(server, options);
}

main();
