// The page's app icons, drawn at build time: the game's fist mark (the same parts as the super
// punch button's icon) in white on the orange charge disc, on the interface's dark purple.
// finish.mjs calls drawIcons(DIST): DIST/icon-192.png and DIST/icon-512.png.
import { writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import zlib from 'node:zlib';

// Shapes in a unit square, y up, drawn in order: [kind, minX, minY, maxX, maxY, radius, degrees, colour].
const purple = [41, 31, 51], orange = [250, 140, 64], white = [255, 255, 255], shade = [200, 190, 205];
const fist = [
  ['rect', 0.18, 0.10, 0.82, 0.62, 0.14, 0], ['rect', 0.18, 0.56, 0.34, 0.86, 0.07, 0],
  ['rect', 0.34, 0.58, 0.50, 0.90, 0.07, 0], ['rect', 0.50, 0.58, 0.66, 0.90, 0.07, 0],
  ['rect', 0.66, 0.56, 0.82, 0.84, 0.07, 0], ['rect', 0.06, 0.30, 0.50, 0.46, 0.07, 25],
];
function shapes() {
  const out = [['rect', 0, 0, 1, 1, 0.22, 0, purple], ['ellipse', 0.1, 0.1, 0.9, 0.9, 0, 0, orange]];
  // The fist sits in the middle 56% of the disc.
  const at = (v) => 0.22 + v * 0.56;
  for (const [k, x0, y0, x1, y1, r, deg] of fist) out.push([k, at(x0), at(y0), at(x1), at(y1), r * 0.56, deg, white]);
  out.push(['rect', at(0.3), at(0.56), at(0.7), at(0.6), 0.02 * 0.56, 0, shade]);
  return out;
}

function inside([kind, x0, y0, x1, y1, r, deg], x, y) {
  const cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  const a = (-deg * Math.PI) / 180;
  const dx = x - cx, dy = y - cy;
  const px = dx * Math.cos(a) - dy * Math.sin(a), py = dx * Math.sin(a) + dy * Math.cos(a);
  const hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
  if (kind === 'ellipse') return (px / hx) ** 2 + (py / hy) ** 2 <= 1;
  const qx = Math.abs(px) - (hx - r), qy = Math.abs(py) - (hy - r);
  return Math.hypot(Math.max(qx, 0), Math.max(qy, 0)) + Math.min(Math.max(qx, qy), 0) <= r;
}

function draw(size) {
  const list = shapes(), ss = 4;
  const rgba = Buffer.alloc(size * size * 4);
  for (let j = 0; j < size; j++) {
    for (let i = 0; i < size; i++) {
      let r = 0, g = 0, b = 0, a = 0;
      for (let sj = 0; sj < ss; sj++) {
        for (let si = 0; si < ss; si++) {
          const x = (i + (si + 0.5) / ss) / size, y = 1 - (j + (sj + 0.5) / ss) / size;
          let c = null;
          for (const s of list) if (inside(s, x, y)) c = s[7];
          if (c) { r += c[0]; g += c[1]; b += c[2]; a += 255; }
        }
      }
      const n = ss * ss, o = (j * size + i) * 4, cover = a / 255;
      rgba[o] = cover ? r / cover : 0; rgba[o + 1] = cover ? g / cover : 0;
      rgba[o + 2] = cover ? b / cover : 0; rgba[o + 3] = a / n;
    }
  }
  return rgba;
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc(buf) {
  let c = 0xffffffff;
  for (const byte of buf) c = crcTable[(c ^ byte) & 255] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const len = Buffer.alloc(4); len.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const sum = Buffer.alloc(4); sum.writeUInt32BE(crc(body));
  return Buffer.concat([len, body, sum]);
}
function png(size, rgba) {
  const head = Buffer.alloc(13);
  head.writeUInt32BE(size, 0); head.writeUInt32BE(size, 4);
  head[8] = 8; head[9] = 6; head[10] = 0; head[11] = 0; head[12] = 0;
  const raw = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; y++) rgba.copy(raw, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', head),
                        chunk('IDAT', zlib.deflateSync(raw, { level: 9 })), chunk('IEND', Buffer.alloc(0))]);
}

export async function drawIcons(dist) {
  for (const size of [192, 512]) await writeFile(join(dist, `icon-${size}.png`), png(size, draw(size)));
}
