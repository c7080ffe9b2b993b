'use strict';
// Parses a multipart/form-data body with busboy, independently of how the client built it, and
// keeps every part's name, file name, content type, raw header lines and exact bytes.
const busboy = require('busboy');

const LIMIT = 64 * 1024 * 1024;

function isMultipart(headers) {
  return /^multipart\/form-data\b/i.test(headers['content-type'] || '');
}

function boundaryOf(contentType) {
  const m = /;\s*boundary=(?:"([^"]+)"|([^";\s]+))/i.exec(contentType || '');
  return m ? (m[1] || m[2]) : null;
}

// The raw header lines of each part, in body order. busboy does not report them (nor a part's
// charset parameter, nor parts that it skips), so they are read here from the delimiters.
function partHeaderLines(body, boundary) {
  const delimiter = Buffer.from(`--${boundary}`, 'latin1');
  const inner = Buffer.from(`\r\n--${boundary}`, 'latin1');
  const result = [];
  let pos = 0;
  if (!body.subarray(0, delimiter.length).equals(delimiter)) {
    pos = body.indexOf(inner);
    if (pos !== -1) pos += 2;
  }
  while (pos !== -1 && pos < body.length) {
    const after = pos + delimiter.length;
    if (body[after] === 0x2d && body[after + 1] === 0x2d) break; // close delimiter
    const lineEnd = body.indexOf('\r\n', after, 'latin1');
    if (lineEnd === -1) break;
    const headerEnd = body.indexOf('\r\n\r\n', lineEnd, 'latin1');
    if (headerEnd === -1) break;
    const block = headerEnd === lineEnd ? '' : body.subarray(lineEnd + 2, headerEnd).toString('latin1');
    result.push(block === '' ? [] : block.split('\r\n'));
    pos = body.indexOf(inner, headerEnd + 4);
    if (pos !== -1) pos += 2;
  }
  return result;
}

function charsetOf(headerLines) {
  const type = headerLines.find((l) => /^content-type\s*:/i.test(l));
  const m = type && /;\s*charset=(?:"([^"]+)"|([^";\s]+))/i.exec(type);
  if (!m) return 'latin1';
  const cs = (m[1] || m[2]).toLowerCase();
  return cs === 'utf-8' || cs === 'utf8' ? 'utf8' : 'latin1';
}

// Resolves to { parts: [{ name, fileName, contentType, headers, bytes }] } or rejects with an
// Error whose message says what is malformed.
function parseMultipart(headers, body) {
  return new Promise((resolve, reject) => {
    let bb;
    try {
      // latin1 keeps the bytes of parts without a file name intact; they are turned back into
      // bytes below with the charset busboy decoded them with.
      bb = busboy({
        headers,
        defCharset: 'latin1',
        limits: { fieldSize: LIMIT, fileSize: LIMIT, fieldNameSize: 1000 },
      });
    } catch (err) {
      reject(new Error(`not a multipart body: ${err.message}`));
      return;
    }
    const headerLines = partHeaderLines(body, boundaryOf(headers['content-type']));
    const parts = [];
    const pending = [];
    let failed = false;
    const fail = (err) => {
      if (!failed) {
        failed = true;
        reject(err);
      }
    };
    bb.on('field', (name, value, info) => {
      if (info.valueTruncated) {
        fail(new Error(`part "${name}" is too large`));
        return;
      }
      const lines = headerLines[parts.length] || [];
      parts.push({
        name,
        fileName: null,
        contentType: info.mimeType,
        headers: lines,
        bytes: Buffer.from(value, charsetOf(lines)),
      });
    });
    bb.on('file', (name, stream, info) => {
      const entry = {
        name,
        fileName: info.filename ?? null,
        contentType: info.mimeType,
        headers: headerLines[parts.length] || [],
        bytes: null,
      };
      parts.push(entry);
      const chunks = [];
      pending.push(new Promise((done) => {
        stream.on('data', (c) => chunks.push(c));
        stream.on('limit', () => fail(new Error(`part "${name}" is too large`)));
        stream.on('error', (err) => fail(err));
        stream.on('close', () => {
          entry.bytes = Buffer.concat(chunks);
          done();
        });
      }));
    });
    bb.on('error', (err) => fail(new Error(`malformed multipart body: ${err.message}`)));
    bb.on('close', () => {
      Promise.all(pending).then(() => {
        if (failed) return;
        if (parts.length === 0) {
          fail(new Error('malformed multipart body: no parts'));
        } else if (headerLines.length !== parts.length) {
          fail(new Error('malformed multipart body: a part lacks a form-data Content-Disposition'));
        } else if (parts.some((p) => !p.name)) {
          fail(new Error('malformed multipart body: a part has no name'));
        } else {
          resolve({ parts });
        }
      });
    });
    bb.end(body);
  });
}

module.exports = { isMultipart, parseMultipart };
