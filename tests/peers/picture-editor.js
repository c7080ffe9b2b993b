'use strict';
// The image editor of scripts/run.sh's session: the add-on's image edit script runs it with the
// temporary picture's path. It draws a red frame and a red cross over the picture, in place, as a
// user marking up the viewpoint would.
//   node picture-editor.js FILE
const fs = require('node:fs');
const { decodePng, encodePng } = require('./cloud/png.js');

const file = process.argv[2];
if (!file) {
  console.error('usage: picture-editor.js FILE');
  process.exit(2);
}
const picture = decodePng(fs.readFileSync(file));
const { width, height, channels, pixels } = picture;
const red = (x, y) => {
  const o = (y * width + x) * channels;
  pixels[o] = 220;
  pixels[o + 1] = 20;
  pixels[o + 2] = 20;
};
const frame = Math.max(2, Math.round(Math.min(width, height) / 40));
for (let y = 0; y < height; y += 1) {
  for (let x = 0; x < width; x += 1) {
    const onFrame = x < frame || y < frame || x >= width - frame || y >= height - frame;
    const onCross = Math.abs(x * height - y * width) < frame * width || Math.abs((width - x) * height - y * width) < frame * width;
    if (onFrame || onCross) red(x, y);
  }
}
fs.writeFileSync(file, encodePng(picture));
