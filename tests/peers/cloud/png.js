'use strict';
// A small PNG encoder for the images the fake service hands out (hub, project and viewpoint
// snapshots, avatars), so that downloads carry real PNG bytes without an image library, and a
// decoder of the 8-bit RGB and RGBA pictures that the stand-in host writes.
const zlib = require('node:zlib');

const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n += 1) {
    let c = n;
    for (let k = 0; k < 8; k += 1) c = (c & 1) ? (0xedb88320 ^ (c >>> 1)) : (c >>> 1);
    table[n] = c >>> 0;
  }
  return table;
})();

function crc32(buffers) {
  let c = 0xffffffff;
  for (const buf of buffers) {
    for (let i = 0; i < buf.length; i += 1) c = CRC_TABLE[(c ^ buf[i]) & 0xff] ^ (c >>> 8);
  }
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const typeBuf = Buffer.from(type, 'ascii');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32([typeBuf, data]));
  return Buffer.concat([length, typeBuf, data, crc]);
}

function parseColor(hex) {
  const m = /^#?([0-9a-f]{2})([0-9a-f]{2})([0-9a-f]{2})$/i.exec(hex || '');
  return m ? [1, 2, 3].map((i) => parseInt(m[i], 16)) : [0x60, 0x7d, 0x8b];
}

// An RGB picture: a vertical gradient of `color` with a darker disc in the middle (a stand-in
// for a pinpoint), `width` x `height` pixels.
function makePng(color, width = 160, height = 120) {
  const [r, g, b] = parseColor(color);
  const rowLength = 1 + width * 3;
  const raw = Buffer.alloc(rowLength * height);
  const cx = width / 2;
  const cy = height / 2;
  const radius = Math.min(width, height) / 6;
  for (let y = 0; y < height; y += 1) {
    const shade = 0.65 + (0.35 * y) / height;
    raw[y * rowLength] = 0; // filter: none
    for (let x = 0; x < width; x += 1) {
      const inDisc = (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2;
      const f = inDisc ? 0.3 : shade;
      const o = y * rowLength + 1 + x * 3;
      raw[o] = Math.round(r * f);
      raw[o + 1] = Math.round(g * f);
      raw[o + 2] = Math.round(b * f);
    }
  }
  return encodeRows(width, height, 2, raw);
}

// Filtered rows (each starting with its filter byte) as a PNG of colour type 2 (RGB) or 6 (RGBA).
function encodeRows(width, height, colourType, raw) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // bit depth
  header[9] = colourType;
  header[10] = 0;
  header[11] = 0;
  header[12] = 0;
  return Buffer.concat([
    SIGNATURE,
    chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(raw)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// { width, height, channels (3 or 4), pixels: row by row }.
function encodePng({ width, height, channels, pixels }) {
  const rowLength = width * channels;
  const raw = Buffer.alloc((rowLength + 1) * height);
  for (let y = 0; y < height; y += 1) pixels.copy(raw, y * (rowLength + 1) + 1, y * rowLength, (y + 1) * rowLength);
  return encodeRows(width, height, channels === 4 ? 6 : 2, raw);
}

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

// The pixels of an 8-bit, non-interlaced RGB or RGBA PNG; throws on anything else.
function decodePng(bytes) {
  if (!isPng(bytes)) throw new Error('not a PNG');
  let offset = 8;
  let header;
  const data = [];
  while (offset + 8 <= bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.toString('ascii', offset + 4, offset + 8);
    const body = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') header = body;
    else if (type === 'IDAT') data.push(body);
    else if (type === 'IEND') break;
    offset += 12 + length;
  }
  if (!header || header[8] !== 8 || (header[9] !== 2 && header[9] !== 6) || header[12] !== 0) {
    throw new Error('only 8-bit, non-interlaced RGB or RGBA pictures are read');
  }
  const width = header.readUInt32BE(0);
  const height = header.readUInt32BE(4);
  const channels = header[9] === 6 ? 4 : 3;
  const rowLength = width * channels;
  const raw = zlib.inflateSync(Buffer.concat(data));
  if (raw.length < (rowLength + 1) * height) throw new Error('the picture data is short');
  const pixels = Buffer.alloc(rowLength * height);
  for (let y = 0; y < height; y += 1) {
    const filter = raw[y * (rowLength + 1)];
    const row = y * rowLength;
    for (let x = 0; x < rowLength; x += 1) {
      const value = raw[y * (rowLength + 1) + 1 + x];
      const a = x >= channels ? pixels[row + x - channels] : 0;
      const b = y > 0 ? pixels[row - rowLength + x] : 0;
      const c = x >= channels && y > 0 ? pixels[row - rowLength + x - channels] : 0;
      const predictor = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
      if (predictor === undefined) throw new Error(`unknown row filter ${filter}`);
      pixels[row + x] = (value + predictor) & 0xff;
    }
  }
  return { width, height, channels, pixels };
}

function isPng(bytes) {
  return Buffer.isBuffer(bytes) && bytes.length >= 8 && bytes.subarray(0, 8).equals(SIGNATURE);
}

module.exports = { makePng, isPng, decodePng, encodePng };
