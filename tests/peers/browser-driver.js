#!/usr/bin/env node
'use strict';
// Plays the system browser for a sign-in: opens the authorization address, signs in and allows
// access on the identity provider's pages the way a person would (GET the page, POST its form,
// follow redirects, keep cookies), then sends the final redirect to its target (the add-on's
// loopback listener) and prints what the listener answered. See README.md for the options and
// the output lines.
const fs = require('node:fs');
const http = require('node:http');
const https = require('node:https');
const tls = require('node:tls');

const USAGE = `usage: browser-driver.js [options] LOGIN_URL
  --ca FILE            trust this CA (NODE_EXTRA_CA_CERTS works too)
  --login NAME         login name (alice)
  --password P         password (pass)
  --deny               press "Deny" on the consent page (the redirect then carries an error)
  --replay             send the redirect to the listener twice
  --tamper-state       append "x" to the state before sending the redirect
  --flip-state-case    swap upper and lower case letters of the state
  --state VALUE        replace the state with VALUE
  --drop-state         remove the state parameter
  --drop-code          remove the code parameter
  --print-only         do not call the listener; print the redirect and stop
  --timeout SECONDS    time-out of each request (20)
The last line of the output is "BROWSER-DRIVER-EXIT <exit code>".
exit codes: 0 done (every listener answer was 200, or --print-only), 1 usage, 2 sign-in failed at
the provider, 3 listener unreachable, 4 listener answered another status`;

class Failure extends Error {
  constructor(code, message) {
    super(message);
    this.code = code;
  }
}

function parseArgs(argv) {
  const o = {
    ca: null, login: 'alice', password: 'pass', deny: false, replay: false, tamperState: false,
    flipStateCase: false, state: undefined, dropState: false, dropCode: false, printOnly: false,
    timeout: 20, url: null,
  };
  const flags = {
    '--deny': 'deny', '--replay': 'replay', '--tamper-state': 'tamperState', '--flip-state-case': 'flipStateCase',
    '--drop-state': 'dropState', '--drop-code': 'dropCode', '--print-only': 'printOnly',
  };
  const values = { '--ca': 'ca', '--login': 'login', '--password': 'password', '--state': 'state', '--timeout': 'timeout' };
  for (let i = 0; i < argv.length; i += 1) {
    const [name, inline] = argv[i].split(/=(.*)/s);
    if (flags[name]) o[flags[name]] = true;
    else if (values[name]) {
      let v = inline;
      if (v === undefined) {
        i += 1;
        if (i >= argv.length) throw new Failure(1, `${name} needs a value`);
        v = argv[i];
      }
      o[values[name]] = v;
    } else if (!name.startsWith('--') && o.url === null) o.url = argv[i];
    else throw new Failure(1, `unknown argument ${argv[i]}`);
  }
  if (!o.url) throw new Failure(1, 'the login address is missing');
  o.timeout = Number(o.timeout);
  if (!(o.timeout > 0)) throw new Failure(1, '--timeout must be a positive number');
  return o;
}

// ---- cookies ------------------------------------------------------------------------------------

class CookieJar {
  constructor() {
    this.cookies = []; // { name, value, host, path, expires }
  }

  store(setCookie, url) {
    for (const line of setCookie || []) {
      const [pair, ...attrs] = line.split(';');
      const eq = pair.indexOf('=');
      if (eq <= 0) continue;
      const cookie = { name: pair.slice(0, eq).trim(), value: pair.slice(eq + 1).trim(), host: url.hostname, path: '/', expires: null };
      for (const attr of attrs) {
        const [k, v = ''] = attr.split('=');
        const key = k.trim().toLowerCase();
        if (key === 'path') cookie.path = v.trim() || '/';
        if (key === 'max-age') cookie.expires = Date.now() + Number(v) * 1000;
        if (key === 'expires' && cookie.expires === null) cookie.expires = Date.parse(v);
      }
      this.cookies = this.cookies.filter((c) => !(c.name === cookie.name && c.host === cookie.host && c.path === cookie.path));
      if (cookie.expires === null || cookie.expires > Date.now()) this.cookies.push(cookie);
    }
  }

  header(url) {
    const matching = this.cookies.filter((c) => c.host === url.hostname
      && (url.pathname === c.path || url.pathname.startsWith(c.path.endsWith('/') ? c.path : `${c.path}/`))
      && (c.expires === null || c.expires > Date.now()));
    return matching.map((c) => `${c.name}=${c.value}`).join('; ');
  }
}

// ---- HTTP ---------------------------------------------------------------------------------------

function send(url, { method = 'GET', headers = {}, body = null, ca, timeout }) {
  return new Promise((resolve, reject) => {
    const lib = url.protocol === 'https:' ? https : http;
    const options = { method, headers: { 'User-Agent': 'browser-driver', ...headers } };
    if (url.protocol === 'https:' && ca) options.ca = [...tls.rootCertificates, ca];
    if (body !== null) options.headers['Content-Length'] = Buffer.byteLength(body);
    const req = lib.request(url, options, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks).toString('utf8') }));
      res.on('error', reject);
    });
    req.setTimeout(timeout * 1000, () => req.destroy(new Error(`no answer from ${url.origin} within ${timeout} s`)));
    req.on('error', reject);
    req.end(body === null ? undefined : body);
  });
}

function unescapeHtml(text) {
  return text.replace(/&(amp|lt|gt|quot|#39);/g, (m, e) => ({ amp: '&', lt: '<', gt: '>', quot: '"', '#39': "'" }[e]));
}

function formAction(html, id) {
  const tag = new RegExp(`<form\\b[^>]*\\bid="${id}"[^>]*>`).exec(html);
  if (!tag) return null;
  const action = /\baction="([^"]*)"/.exec(tag[0]);
  return action ? unescapeHtml(action[1]) : null;
}

function elementText(html, id) {
  const m = new RegExp(`<[a-z]+\\b[^>]*\\bid="${id}"[^>]*>([\\s\\S]*?)</`).exec(html);
  return m ? unescapeHtml(m[1]).trim() : null;
}

// ---- the sign-in --------------------------------------------------------------------------------

// Follows the provider's pages until a redirect leaves the provider's origin; returns that URL.
async function signIn(o, ca) {
  const jar = new CookieJar();
  const start = new URL(o.url);
  let url = start;
  let method = 'GET';
  let body = null;
  let loggedIn = false;
  let consented = false;
  for (let step = 0; step < 30; step += 1) {
    const headers = {};
    const cookie = jar.header(url);
    if (cookie) headers.Cookie = cookie;
    if (body !== null) headers['Content-Type'] = 'application/x-www-form-urlencoded';
    let res;
    try {
      res = await send(url, { method, headers, body, ca, timeout: o.timeout });
    } catch (err) {
      throw new Failure(2, `the identity provider could not be reached: ${err.message}`);
    }
    const setCookie = res.headers['set-cookie'];
    jar.store(Array.isArray(setCookie) ? setCookie : setCookie ? [setCookie] : [], url);
    if ([301, 302, 303, 307, 308].includes(res.status) && res.headers.location) {
      const next = new URL(res.headers.location, url);
      if (next.origin !== start.origin) return next;
      if (![307, 308].includes(res.status)) {
        method = 'GET';
        body = null;
      }
      url = next;
      continue;
    }
    const html = res.body;
    if (res.status === 200 && formAction(html, 'login')) {
      if (loggedIn) throw new Failure(2, `sign-in refused: ${elementText(html, 'error') || 'the login page came back'}`);
      loggedIn = true;
      url = new URL(formAction(html, 'login'), url);
      method = 'POST';
      body = new URLSearchParams({ login: o.login, password: o.password }).toString();
      continue;
    }
    if (res.status === 200 && formAction(html, 'consent')) {
      if (consented) throw new Failure(2, 'the consent page came back');
      consented = true;
      url = new URL(formAction(html, o.deny ? 'deny' : 'consent'), url);
      method = 'POST';
      body = '';
      continue;
    }
    const error = elementText(html, 'error');
    const description = elementText(html, 'error_description');
    throw new Failure(2, `the identity provider answered ${res.status}`
      + `${error ? `: ${error}` : ''}${description ? ` (${description})` : ''}`);
  }
  throw new Failure(2, 'too many steps at the identity provider');
}

function tamper(target, o) {
  const url = new URL(target);
  const q = url.searchParams;
  if (o.dropCode) q.delete('code');
  if (o.dropState) q.delete('state');
  if (o.state !== undefined) q.set('state', o.state);
  if (o.tamperState && q.has('state')) q.set('state', `${q.get('state')}x`);
  if (o.flipStateCase && q.has('state')) {
    q.set('state', [...q.get('state')].map((c) => (c === c.toUpperCase() ? c.toLowerCase() : c.toUpperCase())).join(''));
  }
  return url;
}

async function main() {
  const o = parseArgs(process.argv.slice(2));
  const ca = o.ca ? fs.readFileSync(o.ca, 'utf8') : null;
  const target = tamper(await signIn(o, ca), o);
  const q = target.searchParams;
  console.log(`REDIRECT ${target.href}`);
  if (q.has('code')) console.log(`CODE ${q.get('code')}`);
  if (q.has('state')) console.log(`STATE ${q.get('state')}`);
  if (q.has('error')) console.log(`AUTHORIZATION_ERROR ${q.get('error')}`);
  if (o.printOnly) return 0;
  let result = 0;
  for (let i = 0; i < (o.replay ? 2 : 1); i += 1) {
    let res;
    try {
      res = await send(target, { ca, timeout: o.timeout });
    } catch (err) {
      throw new Failure(3, `the listener could not be reached: ${err.message}`);
    }
    console.log(`STATUS ${res.status}`);
    console.log(`BODY ${JSON.stringify(res.body)}`);
    if (res.status !== 200) result = 4;
  }
  return result;
}

function finish(code) {
  // The last line, so that a caller reading the output knows the run is over and how it ended.
  console.log(`BROWSER-DRIVER-EXIT ${code}`);
  process.exitCode = code;
}

main().then(finish, (err) => {
  if (err instanceof Failure) {
    console.log(`ERROR ${err.message}`);
    if (err.code === 1) console.error(USAGE);
    finish(err.code);
  } else {
    console.log(`ERROR ${String(err.stack || err).split('\n')[0]}`);
    finish(2);
  }
});
