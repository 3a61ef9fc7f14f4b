// Renders the web app's icons from the game's own truck model: its parts
// seen from the left side, each box a rectangle and each wheel a disc in the
// part's colour, the far side first, on the page's colour with a strip of
// road. Usage: node icons.js TruckModel.json OUTDIR SIZE...
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

function parts(node, offset, out) {
  for (const child of node.children || []) {
    const p = child.position || [0, 0, 0];
    const at = [offset[0] + p[0], offset[1] + p[1], offset[2] + p[2]];
    for (const c of child.components || []) {
      if (c.type === 'MeshRenderer' && c.size && c.color) out.push({ at, shape: c.shape, size: c.size, color: c.color });
    }
    parts(child, at, out);
  }
  return out;
}

function rgb(hex) {
  const v = parseInt(hex.slice(1), 16);
  return [(v >> 16) & 255, (v >> 8) & 255, v & 255];
}

function crc32(buf) {
  let c, crc = 0xffffffff;
  for (let n = 0; n < buf.length; n++) {
    c = (crc ^ buf[n]) & 0xff;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    crc = (crc >>> 8) ^ c;
  }
  return (crc ^ 0xffffffff) >>> 0;
}

function png(size, pixels) {
  const chunk = (type, data) => {
    const len = Buffer.alloc(4);
    len.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body));
    return Buffer.concat([len, body, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;  // bits per channel
  header[9] = 2;  // RGB
  const rows = Buffer.alloc((size * 3 + 1) * size);
  for (let y = 0; y < size; y++) pixels.copy(rows, y * (size * 3 + 1) + 1, y * size * 3, (y + 1) * size * 3);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', header),
                        chunk('IDAT', zlib.deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]);
}

function render(model, size) {
  const pixels = Buffer.alloc(size * size * 3);
  const fill = (x0, y0, x1, y1, color, inside) => {
    for (let y = Math.max(0, Math.floor(y0)); y < Math.min(size, Math.ceil(y1)); y++)
      for (let x = Math.max(0, Math.floor(x0)); x < Math.min(size, Math.ceil(x1)); x++)
        if (!inside || inside(x + 0.5, y + 0.5)) pixels.set(color, (y * size + x) * 3);
  };
  fill(0, 0, size, size, rgb('#1b2430'));
  // The model's length runs along z (front at +z): seen from the left, +z is to the right.
  const all = parts(model, [0, 0, 0], []);
  const zs = all.flatMap(p => [p.at[2] - p.size[2] / 2, p.at[2] + p.size[2] / 2]);
  const ys = all.flatMap(p => [p.at[1] - p.size[1] / 2, p.at[1] + p.size[1] / 2]);
  const length = Math.max(...zs) - Math.min(...zs);
  const scale = (size * 0.84) / length;
  const left = (size - length * scale) / 2 - Math.min(...zs) * scale;
  const ground = size * 0.5 + (Math.max(...ys) * scale) / 2;
  fill(0, ground, size, size, rgb('#495057'));
  fill(0, ground + size * 0.12, size, ground + size * 0.14, rgb('#f8f9fa'));
  const sx = z => left + z * scale;
  const sy = y => ground - y * scale;
  // Far side first (largest x is the right side, away from a viewer on the left).
  all.sort((a, b) => b.at[0] - a.at[0]);
  for (const p of all) {
    const c = rgb(p.color);
    if (p.shape === 'cylinder') {
      const r = (p.size[0] / 2) * scale, cx = sx(p.at[2]), cy = sy(p.at[1]);
      fill(cx - r, cy - r, cx + r, cy + r, c, (x, y) => (x - cx) ** 2 + (y - cy) ** 2 <= r * r);
    } else {
      fill(sx(p.at[2] - p.size[2] / 2), sy(p.at[1] + p.size[1] / 2), sx(p.at[2] + p.size[2] / 2),
           sy(p.at[1] - p.size[1] / 2), c);
    }
  }
  return png(size, pixels);
}

const [modelFile, outDir, ...sizes] = process.argv.slice(2);
const model = JSON.parse(fs.readFileSync(modelFile, 'utf8'));
fs.mkdirSync(outDir, { recursive: true });
for (const s of sizes) fs.writeFileSync(path.join(outDir, `icon-${s}.png`), render(model, Number(s)));
