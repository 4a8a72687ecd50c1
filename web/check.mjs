// The browser build as a phone's player meets it: headless Chromium (Debian's, driven by
// playwright-core) in a 390x844 touch screen at device scale 2, on the built dist/ folder.
//
//   node web/check.mjs DIST [--expect-win] [--shot FILE] [--bench]
//
// Prints one line per check and "N passed, N failed"; exit 1 on any failure. With --bench it
// only loads the page a few times and prints "first_frame_ms=N" (the median).
import { chromium } from 'playwright-core';
import { createServer } from 'node:http';
import { readFile, writeFile } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { extname, join, normalize } from 'node:path';
import { inflateSync } from 'node:zlib';

const args = process.argv.slice(2);
const dist = args[0];
const expectWin = args.includes('--expect-win');
const bench = args.includes('--bench');
const shotAt = args.indexOf('--shot');
const shotFile = shotAt >= 0 ? args[shotAt + 1] : '';

// ---- a static server for dist/ on the loopback address only ----
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream' };
function serve(root) {
  const server = createServer(async (req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    const file = join(root, path === '/' ? 'index.html' : path);
    if (!file.startsWith(root)) { res.writeHead(403).end(); return; }
    try {
      const body = await readFile(file);
      res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream',
                           'Cache-Control': 'no-cache' });
      res.end(body);
    } catch { res.writeHead(404).end(); }
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(server)));
}

// ---- reading a screenshot: PNG (8-bit RGB or RGBA, not interlaced) into pixels ----
function decodePng(buf) {
  const width = buf.readUInt32BE(16), height = buf.readUInt32BE(20);
  const depth = buf[24], colour = buf[25];
  if (depth !== 8 || (colour !== 2 && colour !== 6)) throw new Error(`PNG kind ${depth}/${colour}`);
  const bpp = colour === 6 ? 4 : 3;
  const idat = [];
  for (let at = 8; at < buf.length;) {
    const len = buf.readUInt32BE(at), type = buf.toString('ascii', at + 4, at + 8);
    if (type === 'IDAT') idat.push(buf.subarray(at + 8, at + 8 + len));
    at += 12 + len;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * bpp, px = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const f = raw[y * (stride + 1)], src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= bpp ? px[y * stride + x - bpp] : 0, b = y ? px[(y - 1) * stride + x] : 0;
      const c = x >= bpp && y ? px[(y - 1) * stride + x - bpp] : 0;
      let p = src[x];
      if (f === 1) p += a;
      else if (f === 2) p += b;
      else if (f === 3) p += (a + b) >> 1;
      else if (f === 4) { const q = a + b - c, pa = Math.abs(q - a), pb = Math.abs(q - b), pc = Math.abs(q - c);
                          p += pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      px[y * stride + x] = p & 255;
    }
  }
  return { width, height, bpp, px };
}

/// Distinct colours (in steps of 16) and the share of the most common one.
function looks(png) {
  const counts = new Map();
  const n = png.width * png.height;
  for (let i = 0; i < n; i += 7) {
    const o = i * png.bpp;
    const key = (png.px[o] >> 4) << 8 | (png.px[o + 1] >> 4) << 4 | (png.px[o + 2] >> 4);
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  const top = Math.max(...counts.values());
  return { colours: counts.size, topShare: top / Math.ceil(n / 7) };
}

// ---- the page ----
const server = await serve(normalize(dist));
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: process.env.FISTWAY_CHROMIUM || '/usr/bin/chromium',
  // WebGL2 comes from SwiftShader on a machine with no GPU.
  args: ['--no-sandbox', '--disable-gpu', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
         '--disable-dev-shm-usage', '--autoplay-policy=user-gesture-required'],
});
const phone = () => browser.newContext({
  viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
});
let context = await phone();

let passed = 0, failed = 0;
const began = Date.now();
function check(name, ok, detail = '') {
  if (ok) passed++; else failed++;
  const t = ((Date.now() - began) / 1000).toFixed(1);
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''} [${t} s]`);
}

/// A page with its console kept: lines, errors (console errors and uncaught exceptions).
async function open(query = '') {
  const page = await context.newPage();
  const log = { lines: [], errors: [] };
  page.on('console', (m) => {
    log.lines.push(m.text());
    if (m.type() === 'error') log.errors.push(m.text());
  });
  page.on('pageerror', (e) => log.errors.push(String(e)));
  page.on('requestfailed', (r) => log.errors.push(`request failed: ${r.url()}`));
  page.on('request', (r) => { if (!r.url().startsWith(base)) log.errors.push(`outside request: ${r.url()}`); });
  await page.goto(base + query);
  return { page, log };
}

async function waitLine(log, re, ms) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const hit = log.lines.find((l) => re.test(l));
    if (hit) return hit;
    if (log.errors.length) return null;
    await new Promise((r) => setTimeout(r, 50));
  }
  return null;
}

const state = (page) => page.evaluate(() => JSON.parse(Module.UTF8ToString(Module._fistway_web_state())));
const frames = (page, n) => page.evaluate((n) => new Promise((ok) => {
  let left = n;
  const step = () => (--left > 0 ? requestAnimationFrame(step) : ok());
  requestAnimationFrame(step);
}), n);

/// A finger drag through CDP, as a phone delivers it: down, moves across some frames, up.
async function drag(page, from, to, steps = 12) {
  const cdp = await page.context().newCDPSession(page);
  const point = (p) => [{ x: p[0], y: p[1], id: 7, radiusX: 4, radiusY: 4, force: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(from) });
  for (let i = 1; i <= steps; i++) {
    const t = i / steps;
    await cdp.send('Input.dispatchTouchEvent', {
      type: 'touchMove', touchPoints: point([from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t]) });
    await frames(page, 1);
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

const angle = (a, b) => Math.acos(Math.max(-1, Math.min(1, a[0] * b[0] + a[1] * b[1] + a[2] * b[2]))) * 180 / Math.PI;

try {
  if (bench) {
    const times = [];
    for (let i = 0; i < 3; i++) {
      const { page, log } = await open();
      const line = await waitLine(log, /^first frame after \d+ ms/, 30000);
      if (line) times.push(+/(\d+)/.exec(line)[1]);
      await page.close();
    }
    times.sort((a, b) => a - b);
    console.log(`first_frame_ms=${times.length ? times[times.length >> 1] : -1}`);
  } else {
    // 1. The page loads and shows its first frame, with nothing wrong in the console.
    let { page, log } = await open();
    const first = await waitLine(log, /^first frame after \d+ ms/, 30000);
    check('the page shows its first frame', !!first, first || log.errors.join(' | '));
    await frames(page, 5);
    const s0 = await state(page);
    check('the canvas fills the portrait screen at the device pixel ratio',
          s0.screen && s0.screen[0] === 780 && s0.screen[1] === 1688, JSON.stringify(s0.screen));

    // 2. A tap where a person taps to start, then a drag that turns the view.
    // The start button sits 220 layout units above the bottom centre; the layout scales by
    // about 1.59 from its 540x960 reference on this 780x1688 screen: 175 CSS pixels up.
    await page.touchscreen.tap(195, 844 - 175);
    await frames(page, 15);
    const s1 = await state(page);
    check('a tap on the start button starts the run', s0.start === false && s1.start === true,
          `start before ${s0.start}, after ${s1.start}`);
    // The run's path turns the whole player, and the game steers the look at times of its
    // own (towards a door, an enemy): the drag is made once the look has come to rest.
    let rest = await state(page), drift = 360;
    for (let i = 0; i < 40 && drift > 0.2; i++) {
      await frames(page, 5);
      const now = await state(page);
      drift = rest.lookForward && now.lookForward ? angle(rest.lookForward, now.lookForward) : 360;
      rest = now;
    }
    await drag(page, [120, 420], [300, 420]);
    await frames(page, 10);
    const s2 = await state(page);
    const turned = rest.lookForward && s2.lookForward ? angle(rest.lookForward, s2.lookForward) : 0;
    check('a drag across the screen turns the view', turned > 2 * drift + 1,
          `${turned.toFixed(1)} degrees (${drift.toFixed(1)} in 5 frames without a finger)`);

    // 3. What the player sees: a portrait picture with something drawn in it.
    const shot = await page.screenshot();
    if (shotFile) await writeFile(shotFile, shot);
    const png = decodePng(shot);
    const l = looks(png);
    check('the screenshot is portrait', png.height > png.width, `${png.width}x${png.height}`);
    check('the screenshot is not blank', l.colours >= 8 && l.topShare < 0.9,
          `${l.colours} colours, the commonest ${(100 * l.topShare).toFixed(0)}%`);
    check('no console errors', log.errors.length === 0, log.errors.slice(0, 3).join(' | '));

    // 4. Progress lives in local storage: one more level reached survives a reload.
    const stored = await page.evaluate(() => localStorage.getItem('fistway.prefs'));
    let prefs = null;
    try { prefs = JSON.parse(stored); } catch {}
    const ints = prefs && Object.values(prefs).every(Number.isInteger);
    check('stored settings are a JSON object of integers in local storage', !!prefs && ints, stored);
    if (prefs) {
      prefs.ALL_LEVELS = (prefs.ALL_LEVELS || 1) + 1;
      await page.evaluate((t) => localStorage.setItem('fistway.prefs', t), JSON.stringify(prefs));
      log.lines.length = 0;
      await page.reload();
      await waitLine(log, /^first frame after/, 30000);
      await frames(page, 5);
      const s3 = await state(page);
      check('progress survives a reload', s3.level === prefs.ALL_LEVELS && s3.index === prefs.ALL_LEVELS - 1,
            `level ${s3.level}, index ${s3.index}`);
    }
    await page.close();

    // 5. The autopilot from the URL: it plays through the same touches and reports each level.
    //    Where the game's autopilot wins natively, it must win here too.
    await context.close();
    context = await phone();
    // Many game frames per animation frame: the same frames and touches, drawn less often (a
    // software renderer on two cores draws a few frames a second).
    const limit = expectWin ? 12000 : 600, speed = expectWin ? 60 : 10;
    // Where it can win, it plays on into a second level: pressing Next is what stores a win.
    const levels = expectWin ? 2 : 1;
    ({ page, log } = await open(`?autoplay=win&levels=${levels}&seed=5&speed=${speed}&frames=${limit}`));
    const ended = await waitLine(log, /^fistway: run ended/, expectWin ? 300000 : 90000);
    const levelLine = log.lines.find((t) => /^level \d+ \(index \d+\): (won|failed) after [\d.]+ s$/.test(t));
    const summary = log.lines.find((t) => /^autoplay: played \d+, won \d+, failed \d+$/.test(t));
    check('the autopilot run ends with its summary line', !!ended && !!summary, summary || 'no summary');
    const s4 = await state(page);
    // A level that ended was started; otherwise the run must be under way.
    check('the autopilot pressed start through the page\'s touches', s4.start === true || !!levelLine,
          `start=${s4.start}`);
    if (expectWin) {
      check('the autopilot wins a level', !!levelLine && /won/.test(levelLine), levelLine || 'no level line');
      // The won level is stored: the next visit starts at the level after it.
      const wonLevel = levelLine ? +/^level (\d+)/.exec(levelLine)[1] : 0;
      await page.goto(base);
      await waitLine(log, /^first frame after/, 30000);
      await frames(page, 5);
      const s5 = await state(page);
      check('a won level is kept for the next visit', s5.level > wonLevel && s5.level === s4.level,
            `level ${s5.level} after winning level ${wonLevel}, ${s4.level} when the run ended`);
    }
    else console.log(`note: the autopilot's level line: ${levelLine || `none in ${limit} frames (the desktop autopilot wins none either)`}`);
    check('no console errors in the autopilot run', log.errors.length === 0, log.errors.slice(0, 3).join(' | '));
    await page.close();
  }
} catch (e) {
  check('the check ran to its end', false, String(e && e.stack || e));
} finally {
  await browser.close();
  server.close();
}
if (!bench) console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
