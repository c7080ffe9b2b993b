'use strict';
// Reads every request's body once, records the request as it arrived (method, raw target,
// ordered raw headers, body bytes, multipart parts) and applies forced answers. Control routes
// (/__control/) are neither recorded nor subject to forced answers.
const { isMultipart, parseMultipart } = require('./multipart');

const BODY_LIMIT = 96 * 1024 * 1024;
const MAX_RECORDS = 20000;

function readBody(req) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    req.on('data', (c) => {
      size += c.length;
      if (size > BODY_LIMIT) {
        reject(Object.assign(new Error('request body too large'), { status: 413 }));
        req.destroy();
        return;
      }
      chunks.push(c);
    });
    req.on('end', () => resolve(Buffer.concat(chunks)));
    req.on('error', reject);
  });
}

function utf8OrNull(bytes) {
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    return null;
  }
}

function describePart(part) {
  return {
    name: part.name,
    fileName: part.fileName,
    contentType: part.contentType,
    headers: part.headers,
    size: part.bytes.length,
    dataBase64: part.bytes.toString('base64'),
    text: utf8OrNull(part.bytes),
  };
}

class Recorder {
  constructor() {
    this.reset();
  }

  reset() {
    this.records = [];
    this.failures = [];
    this.seq = 0;
    this.failureSeq = 0;
  }

  // rule: { method, pathRegex, status, body | bodyBase64, headers, times, dropConnection, noAnswer }
  addFailure(rule) {
    const pathRegex = new RegExp(rule.pathRegex ?? '.*');
    const times = rule.times === undefined || rule.times === null ? 1 : Number(rule.times);
    if (!Number.isInteger(times) || times === 0 || times < -1) throw new Error('times must be a positive integer or -1 (always)');
    const status = rule.status === undefined ? 500 : Number(rule.status);
    if (rule.dropConnection && rule.noAnswer) throw new Error('dropConnection and noAnswer exclude each other');
    if (!rule.dropConnection && !rule.noAnswer && (!Number.isInteger(status) || status < 100 || status > 599)) throw new Error('status must be an HTTP status');
    const entry = {
      id: ++this.failureSeq,
      method: rule.method ? String(rule.method).toUpperCase() : '*',
      pathRegex,
      pathRegexText: pathRegex.source,
      status,
      body: rule.body ?? '',
      bodyBase64: typeof rule.bodyBase64 === 'string' ? rule.bodyBase64 : null,
      headers: rule.headers || {},
      timesLeft: times,
      dropConnection: !!rule.dropConnection,
      noAnswer: !!rule.noAnswer,
      used: 0,
    };
    this.failures.push(entry);
    return entry;
  }

  takeFailure(method, path) {
    const rule = this.failures.find((f) => f.timesLeft !== 0
      && (f.method === '*' || f.method === method)
      && f.pathRegex.test(path));
    if (!rule) return null;
    if (rule.timesLeft > 0) rule.timesLeft -= 1;
    rule.used += 1;
    return rule;
  }

  list(since) {
    return this.records.filter((r) => r.seq > since);
  }

  middleware() {
    return async (req, res, next) => {
      let body;
      try {
        body = await readBody(req);
      } catch (err) {
        res.status(err.status || 400).json({ Message: err.message });
        return;
      }
      req.rawBody = body;
      // oidc-provider reads an already consumed body from req.body.
      req.body = body;
      const [path, ...rest] = req.originalUrl.split('?');
      req.rawQuery = rest.length ? rest.join('?') : null;
      if (path.startsWith('/__control/')) {
        next();
        return;
      }
      const record = {
        seq: ++this.seq,
        time: new Date().toISOString(),
        method: req.method,
        target: req.originalUrl,
        path,
        rawQuery: req.rawQuery,
        httpVersion: req.httpVersion,
        headers: [],
        bodyBase64: body.toString('base64'),
        bodyText: utf8OrNull(body),
        multipart: null,
        status: null,
        forced: false,
      };
      for (let i = 0; i < req.rawHeaders.length; i += 2) record.headers.push([req.rawHeaders[i], req.rawHeaders[i + 1]]);
      if (isMultipart(req.headers)) {
        try {
          req.multipart = await parseMultipart(req.headers, body);
          record.multipart = { parts: req.multipart.parts.map(describePart) };
        } catch (err) {
          req.multipartError = err;
          record.multipart = { error: err.message };
        }
      }
      this.records.push(record);
      if (this.records.length > MAX_RECORDS) this.records.shift();
      res.on('finish', () => {
        record.status = res.statusCode;
      });

      const rule = this.takeFailure(req.method, path);
      if (rule) {
        record.forced = true;
        if (rule.dropConnection) {
          record.status = 0;
          req.socket.destroy();
          return;
        }
        if (rule.noAnswer) {
          // Read in full, never answered: the connection stays open until the client gives up.
          record.status = 0;
          return;
        }
        let bytes;
        let type;
        if (rule.bodyBase64 !== null) {
          bytes = Buffer.from(rule.bodyBase64, 'base64');
        } else if (typeof rule.body === 'string') {
          bytes = Buffer.from(rule.body, 'utf8');
          type = 'text/plain; charset=utf-8';
        } else {
          bytes = Buffer.from(JSON.stringify(rule.body), 'utf8');
          type = 'application/json; charset=utf-8';
        }
        // Header names are sent exactly as given (e.g. a lower-case "content-type").
        const names = Object.keys(rule.headers).map((n) => n.toLowerCase());
        if (type && !names.includes('content-type')) res.setHeader('Content-Type', type);
        for (const [name, value] of Object.entries(rule.headers)) res.setHeader(name, value);
        res.statusCode = rule.status;
        res.setHeader('Content-Length', bytes.length);
        res.end(bytes);
        return;
      }
      next();
    };
  }
}

module.exports = { Recorder };
