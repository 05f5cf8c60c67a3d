// Draws the home-screen icons of the browser version (a road running to the horizon with the
// player's car seen from behind) and writes them as PNG files:
//   node web/make_icons.js OUTPUT_FOLDER      -> icon-192.png, icon-512.png
//   node web/make_icons.js OUTPUT_FOLDER 64 256   -> icon-64.png, icon-256.png (the desktop icons
//                                                  in packaging/icons/ are made this way)
// Everything is drawn from shapes here; the motif stays inside the central circle that launchers
// may cut out ("maskable" icons). Plain Node.js, no packages.
"use strict";

const fs = require("fs");
const path = require("path");
const zlib = require("zlib");

const kSizes = [192, 512];
const kSamples = 3;  // per axis, for smooth edges

const kHorizon = 0.3;
const kColors = {
  skyTop: [27, 42, 68],
  skyLow: [255, 150, 60],
  ground: [24, 33, 28],
  road: [58, 63, 74],
  edge: [235, 238, 242],
  dash: [250, 250, 250],
  body: [255, 182, 39],
  roof: [230, 150, 20],
  glass: [29, 37, 51],
  light: [230, 40, 40],
  tyre: [18, 20, 24],
};

function mix(a, b, t) {
  return [a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t];
}

function inRoundRect(u, v, u0, v0, u1, v1, r) {
  if (u < u0 || u > u1 || v < v0 || v > v1) return false;
  const cu = Math.min(Math.max(u, u0 + r), u1 - r);
  const cv = Math.min(Math.max(v, v0 + r), v1 - r);
  return (u - cu) * (u - cu) + (v - cv) * (v - cv) <= r * r;
}

// The colour at a point of the icon, u to the right and v down, both 0..1.
function shade(u, v) {
  // The car, seen from behind, in front of everything else.
  if (inRoundRect(u, v, 0.35, 0.8, 0.43, 0.86, 0.015) || inRoundRect(u, v, 0.57, 0.8, 0.65, 0.86, 0.015))
    return kColors.tyre;
  if (inRoundRect(u, v, 0.36, 0.62, 0.64, 0.8, 0.04)) {
    if (inRoundRect(u, v, 0.38, 0.68, 0.45, 0.72, 0.01) || inRoundRect(u, v, 0.55, 0.68, 0.62, 0.72, 0.01))
      return kColors.light;
    return kColors.body;
  }
  if (v > 0.5 && v <= 0.62) {
    const half = 0.1 + (v - 0.5) * 0.35;  // the cabin narrows towards the roof
    if (Math.abs(u - 0.5) <= half) {
      const inner = half - 0.025;
      return v > 0.525 && Math.abs(u - 0.5) <= inner ? kColors.glass : kColors.roof;
    }
  }

  if (v < kHorizon) return mix(kColors.skyTop, kColors.skyLow, Math.pow(v / kHorizon, 2.2));
  // The road: a trapezoid from a point on the horizon, four lanes wide.
  const depth = (v - kHorizon) / (1 - kHorizon);  // 0 at the horizon, 1 at the bottom
  const halfWidth = 0.02 + depth * 0.62;
  const across = (u - 0.5) / halfWidth;  // -1..1 over the road
  if (Math.abs(across) > 1) return mix(kColors.ground, [40, 56, 44], depth);
  if (Math.abs(across) > 0.93) return kColors.edge;
  const distance = 1 / (depth + 0.08);  // grows towards the horizon
  for (const line of [-0.5, 0, 0.5]) {
    if (Math.abs(across - line) < 0.035 && Math.sin(distance * 2.2) > 0.1) return kColors.dash;
  }
  return kColors.road;
}

function render(size) {
  const rgba = Buffer.alloc(size * size * 4);
  for (let y = 0; y < size; ++y) {
    for (let x = 0; x < size; ++x) {
      let r = 0, g = 0, b = 0;
      for (let sy = 0; sy < kSamples; ++sy) {
        for (let sx = 0; sx < kSamples; ++sx) {
          const c = shade((x + (sx + 0.5) / kSamples) / size, (y + (sy + 0.5) / kSamples) / size);
          r += c[0]; g += c[1]; b += c[2];
        }
      }
      const n = kSamples * kSamples;
      const i = (y * size + x) * 4;
      rgba[i] = Math.round(r / n);
      rgba[i + 1] = Math.round(g / n);
      rgba[i + 2] = Math.round(b / n);
      rgba[i + 3] = 255;
    }
  }
  return rgba;
}

const kCrcTable = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = kCrcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, "ascii"), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

function png(size, rgba) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;  // bits per channel
  header[9] = 6;  // RGBA
  const rows = Buffer.alloc(size * (size * 4 + 1));
  for (let y = 0; y < size; ++y) {
    rows[y * (size * 4 + 1)] = 0;  // no filter
    rgba.copy(rows, y * (size * 4 + 1) + 1, y * size * 4, (y + 1) * size * 4);
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", header),
    chunk("IDAT", zlib.deflateSync(rows, { level: 9 })),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}

function main() {
  const out = process.argv[2];
  if (!out) {
    console.error("make_icons: usage: node web/make_icons.js OUTPUT_FOLDER");
    process.exit(2);
  }
  const sizes = process.argv.length > 3 ? process.argv.slice(3).map(Number) : kSizes;
  if (sizes.some((size) => !Number.isInteger(size) || size < 16 || size > 1024)) {
    console.error("make_icons: sizes are whole numbers of pixels from 16 to 1024");
    process.exit(2);
  }
  fs.mkdirSync(out, { recursive: true });
  for (const size of sizes) {
    const file = path.join(out, `icon-${size}.png`);
    // Redrawn only when this script is newer than the icon.
    try {
      if (fs.statSync(file).mtimeMs >= fs.statSync(__filename).mtimeMs) continue;
    } catch (e) {
      // not drawn yet
    }
    fs.writeFileSync(file, png(size, render(size)));
  }
}

main();
