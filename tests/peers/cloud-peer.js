#!/usr/bin/env node
'use strict';
// One TLS server that plays the add-on's cloud peers: the OpenID provider (sign-in, tokens,
// end session), the REST service under /v3/hubs with the files it hands out, and the
// /__control/ routes that tests use. Prints "READY <port>" on stdout once it listens.
// See README.md beside this file for the arguments and routes.

// Library notices go to stderr: stdout carries only what tests read.
console.info = (...args) => console.error(...args);

const fs = require('node:fs');
const https = require('node:https');
const path = require('node:path');
const express = require('express');
const { Store } = require('./cloud/store');
const { Recorder } = require('./cloud/recorder');
const { createIdentity } = require('./cloud/identity');
const { createService } = require('./cloud/service');
const { createControl } = require('./cloud/control');
const { createPages } = require('./cloud/pages');
const { ApiError } = require('./cloud/validate');

const DEFAULT_CLIENT_ID = '3f6c0e2a9b7d4158a0c2e9f1d4b86a07';

const USAGE = `usage: cloud-peer.js --cert FILE --key FILE [options]
  --port N                 port to listen on (443; 0 picks a free one)
  --host ADDR              address to listen on (127.0.0.1)
  --issuer URL             OpenID issuer (https://127.0.0.1)
  --public-url URL         origin of the image and file addresses handed out (the issuer's origin)
  --data FILE              seed data (sample-data.json beside this script)
  --client-id ID           the add-on's client id (${DEFAULT_CLIENT_ID})
  --client-secret S        make the client confidential (client_secret_post); public otherwise
  --redirect-uri URI       registered redirect URI, repeatable (http://127.0.0.1:2346)
  --password P             password every login name signs in with (pass)
  --access-ttl SECONDS     access token lifetime (60)
  --refresh-ttl SECONDS    refresh token lifetime (86400)
  --rotate-refresh-tokens  always | never | default (default: the provider's policy, which
                           rotates the refresh tokens of public clients on every use)
  --static-token T         also accept "Bearer T" on the REST service
  --static-token-user U    the user the static token stands for (alice)`;

function parseArgs(argv) {
  const options = {
    port: 443,
    host: '127.0.0.1',
    issuer: 'https://127.0.0.1',
    publicUrl: null,
    data: path.join(__dirname, 'sample-data.json'),
    clientId: DEFAULT_CLIENT_ID,
    clientSecret: null,
    redirectUris: [],
    password: 'pass',
    accessTtl: 60,
    refreshTtl: 86400,
    rotateRefreshTokens: 'default',
    staticToken: null,
    staticTokenUser: 'alice',
    cert: null,
    key: null,
  };
  const names = {
    '--cert': 'cert', '--key': 'key', '--port': 'port', '--host': 'host', '--issuer': 'issuer',
    '--public-url': 'publicUrl', '--data': 'data', '--client-id': 'clientId',
    '--client-secret': 'clientSecret', '--redirect-uri': 'redirectUris', '--password': 'password',
    '--access-ttl': 'accessTtl', '--refresh-ttl': 'refreshTtl',
    '--rotate-refresh-tokens': 'rotateRefreshTokens', '--static-token': 'staticToken',
    '--static-token-user': 'staticTokenUser',
  };
  for (let i = 0; i < argv.length; i += 1) {
    let [name, value] = argv[i].split(/=(.*)/s);
    if (name === '--help') {
      console.error(USAGE);
      process.exit(0);
    }
    const key = names[name];
    if (!key) throw new Error(`unknown argument ${argv[i]}`);
    if (value === undefined) {
      i += 1;
      if (i >= argv.length) throw new Error(`${name} needs a value`);
      value = argv[i];
    }
    if (key === 'redirectUris') options.redirectUris.push(value);
    else options[key] = value;
  }
  for (const key of ['port', 'accessTtl', 'refreshTtl']) {
    const n = Number(options[key]);
    if (!Number.isInteger(n) || n < (key === 'port' ? 0 : 1)) throw new Error(`--${key} must be a whole number`);
    options[key] = n;
  }
  if (!['always', 'never', 'default'].includes(options.rotateRefreshTokens)) {
    throw new Error('--rotate-refresh-tokens must be always, never or default');
  }
  if (!options.cert || !options.key) throw new Error('--cert and --key are required');
  if (!options.redirectUris.length) options.redirectUris.push('http://127.0.0.1:2346');
  options.issuer = options.issuer.replace(/\/+$/, '');
  options.publicUrl = options.publicUrl || new URL(options.issuer).origin;
  return options;
}

function errorHandler(err, req, res, next) {
  if (res.headersSent) {
    next(err);
    return;
  }
  if (err instanceof ApiError) {
    res.set(err.headers).status(err.status).json({ Message: err.message });
    return;
  }
  const status = err.statusCode || err.status;
  if (status && status < 500) {
    // oidc-provider errors from the interaction pages (e.g. an expired or missing interaction).
    res.status(status).json({ error: err.error || 'invalid_request', error_description: err.error_description || err.message });
    return;
  }
  console.error('cloud peer error:', err);
  res.status(500).json({ Message: 'An error has occurred.' });
}

async function main() {
  let options;
  try {
    options = parseArgs(process.argv.slice(2));
  } catch (err) {
    console.error(`cloud-peer.js: ${err.message}\n${USAGE}`);
    process.exit(2);
  }

  const store = new Store({ seedPath: options.data, publicUrl: options.publicUrl });
  const recorder = new Recorder();
  const identity = await createIdentity(options, store);
  const service = createService({
    store, identity, staticToken: options.staticToken, staticTokenUser: options.staticTokenUser,
  });

  const app = express();
  app.set('case sensitive routing', true);
  app.set('strict routing', true);
  app.set('x-powered-by', false);
  app.set('etag', false);
  app.use(recorder.middleware());
  app.use(createControl({ store, recorder, identity }));
  app.use(createPages());
  app.use(service.api);
  app.use(service.files);
  app.use(identity.router);
  app.use(identity.provider.callback());
  app.use(errorHandler);

  const server = https.createServer({
    cert: fs.readFileSync(options.cert),
    key: fs.readFileSync(options.key),
  }, app);
  server.on('tlsClientError', () => {}); // clients that reject the certificate are expected in tests
  server.listen(options.port, options.host, () => {
    process.stdout.write(`READY ${server.address().port}\n`);
  });
  server.on('error', (err) => {
    console.error(`cloud-peer.js: ${err.message}`);
    process.exit(1);
  });
  const stop = () => {
    server.close();
    process.exit(0);
  };
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
}

main().catch((err) => {
  console.error('cloud-peer.js:', err);
  process.exit(1);
});
