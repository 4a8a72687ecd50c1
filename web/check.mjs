// The browser build as a phone's player meets it: headless Chromium (Debian's, driven by
// playwright-core) in a 390x844 touch screen at device scale 2, on the built dist/ folder.
//
//   node web/check.mjs DIST [--expect-win] [--shot FILE] [--bench [--runs N]]
//
// Prints one line per check and "N passed, N failed"; exit 1 on any failure. With --bench it
// only loads the page, each time with an empty cache, and prints the bytes it moved and the
// first frame's time (medians of N loads, 3 unless told), unthrottled and on a slow phone link,
// with the spread of the unthrottled loads and the median time of each step of the start.
import { chromium } from 'playwright-core';
import { get } from 'node:http';
import { readFile, writeFile } from 'node:fs/promises';
import { normalize } from 'node:path';
import { brotliDecompressSync, gunzipSync, inflateSync } from 'node:zlib';
import { serve } from './serve.mjs';

const args = process.argv.slice(2);
const dist = args[0];
const expectWin = args.includes('--expect-win');
const bench = args.includes('--bench');
const shotAt = args.indexOf('--shot');
const shotFile = shotAt >= 0 ? args[shotAt + 1] : '';
const runsAt = args.indexOf('--runs');
const runs = runsAt >= 0 ? Math.max(1, +args[runsAt + 1] || 3) : 3;
// The desktop program's level lines for the same autopilot run (--autoplay win --levels 3
// --seed 5): the page must end every level with the same scene hash.
const sameAt = args.indexOf('--same-run');
const sameRunFile = sameAt >= 0 ? args[sameAt + 1] : '';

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
const phone = (deviceScaleFactor = 2) => browser.newContext({
  viewport: { width: 390, height: 844 }, deviceScaleFactor, isMobile: true, hasTouch: true,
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
async function open(query = '', on = context) {
  const page = await on.newPage();
  const log = { lines: [], errors: [] };
  page.on('console', (m) => {
    log.lines.push(m.text());
    if (m.type() === 'error') log.errors.push(m.text());
  });
  page.on('pageerror', (e) => log.errors.push(String(e)));
  page.on('requestfailed', (r) => log.errors.push(`request failed: ${r.url()}`));
  // The page runs the program from a blob of what it fetched: blob URLs of its own origin are its own.
  const own = (url) => url.startsWith(base) || url.startsWith(`blob:${base.slice(0, -1)}`);
  page.on('request', (r) => { if (!own(r.url())) log.errors.push(`outside request: ${r.url()}`); });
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
    // A phone on a slow link: 1.6 Mbit/s down, 150 ms each way, through the browser's own
    // network emulation. Every load starts with an empty cache, in a context of its own.
    const slow = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 };
    async function load(throttle) {
      const ctx = await phone();
      const page = await ctx.newPage();
      const cdp = await ctx.newCDPSession(page);
      await cdp.send('Network.enable');
      await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
      if (throttle) await cdp.send('Network.emulateNetworkConditions', slow);
      let bytes = 0;
      cdp.on('Network.loadingFinished', (e) => { bytes += e.encodedDataLength; });
      const lines = [];
      page.on('console', (m) => lines.push(m.text()));
      await page.goto(base);
      const end = Date.now() + 60000;
      let line;
      while (!(line = lines.find((l) => /^first frame after \d+ ms/.test(l))) && Date.now() < end)
        await new Promise((r) => setTimeout(r, 50));
      // The page's and the program's marks: when each step of the start ended.
      const marks = line ? await page.evaluate(() => Object.fromEntries(performance.getEntriesByType('mark')
        .filter((m) => m.name.startsWith('fistway:')).map((m) => [m.name.slice(8), Math.round(m.startTime)]))) : {};
      await ctx.close();
      return { ms: line ? +/(\d+)/.exec(line)[1] : -1, kb: Math.round(bytes / 1024), marks };
    }
    const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];
    const fast = [], throttled = [];
    for (let i = 0; i < runs; i++) fast.push(await load(false));
    for (let i = 0; i < runs; i++) throttled.push(await load(true));
    console.log(`transferred_kb=${median(fast.map((r) => r.kb))}`);
    console.log(`first_frame_ms=${median(fast.map((r) => r.ms))}`);
    console.log(`throttled_first_frame_ms=${median(throttled.map((r) => r.ms))}`);
    const ms = fast.map((r) => r.ms);
    console.log(`first_frame_runs_ms=${ms.join(',')}`);
    const steps = ['fetched', 'compiled', 'instantiated', 'main', 'opened', 'first-frame'];
    console.log(`steps_ms=${steps.map((k) => `${k}:${median(fast.map((r) => r.marks[k] ?? -1))}`).join(' ')}`);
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

    // 5. The page as a shipped page: its manifest and icons, its files precompressed and sent
    //    in the encoding asked for, the canvas named for screen readers, and a link's debug
    //    parameters ignored without debug=1.
    ({ page, log } = await open());
    await waitLine(log, /^first frame after/, 30000);
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      const m = await (await fetch(link.href)).json();
      const icon = await fetch(new URL(m.icons[m.icons.length - 1].src, link.href));
      const png = new Uint8Array(await icon.arrayBuffer());
      const size = new DataView(png.buffer).getUint32(16);
      return { orientation: m.orientation, theme: m.theme_color, icons: m.icons.length, size,
               type: icon.headers.get('Content-Type') };
    });
    check('the manifest asks for portrait and names drawn icons',
          manifest.orientation === 'portrait' && !!manifest.theme && manifest.icons >= 2 &&
          manifest.size === 512 && manifest.type === 'image/png', JSON.stringify(manifest));
    const label = await page.evaluate(() => document.getElementById('canvas').getAttribute('aria-label'));
    check('the canvas is labelled for screen readers', !!label && label.length > 10, label || 'none');
    const fetchRaw = (path, encoding) => new Promise((ok, bad) => {
      get(base + path, { headers: { 'Accept-Encoding': encoding } }, (res) => {
        const parts = [];
        res.on('data', (d) => parts.push(d));
        res.on('end', () => ok({ headers: res.headers, body: Buffer.concat(parts) }));
      }).on('error', bad);
    });
    const plainWasm = await readFile(`${dist}/fistway.wasm`);
    const asBr = await fetchRaw('fistway.wasm', 'gzip, deflate, br');
    const asGz = await fetchRaw('fistway.wasm', 'gzip');
    const asIs = await fetchRaw('fistway.wasm', 'identity');
    check('the server sends precompressed files with their encoding and type',
          asBr.headers['content-encoding'] === 'br' && asGz.headers['content-encoding'] === 'gzip' &&
          !asIs.headers['content-encoding'] && asBr.headers['content-type'] === 'application/wasm' &&
          /Accept-Encoding/i.test(asBr.headers.vary || '') &&
          brotliDecompressSync(asBr.body).equals(plainWasm) && gunzipSync(asGz.body).equals(plainWasm),
          `br ${Math.round(asBr.body.length / 1024)} KB, gzip ${Math.round(asGz.body.length / 1024)} KB, ` +
          `plain ${Math.round(plainWasm.length / 1024)} KB`);
    await page.close();
    ({ page, log } = await open('?autoplay=win&frames=20&speed=10'));
    await waitLine(log, /^first frame after/, 30000);
    await frames(page, 60);
    const sLink = await state(page);
    check('without debug=1 the URL cannot drive the game',
          !log.lines.some((l) => /run ended|^autoplay:/.test(l)) && sLink.start === false && sLink.frames > 40,
          `start=${sLink.start}, ${sLink.frames} frames`);
    await page.close();

    // 6. The same finger travel in CSS pixels turns the same angle on screens of density 1, 2
    //    and 3 (on the start menu, where only the player turns the view).
    const turns = [];
    for (const dpr of [1, 2, 3]) {
      const ctx = await phone(dpr);
      const p = await open('', ctx);
      await waitLine(p.log, /^first frame after/, 30000);
      await frames(p.page, 20);
      const before = await state(p.page);
      await drag(p.page, [100, 520], [250, 520]);
      await frames(p.page, 5);
      const after = await state(p.page);
      turns.push(before.lookForward && after.lookForward ? angle(before.lookForward, after.lookForward) : 0);
      await ctx.close();
    }
    const spread = Math.max(...turns) - Math.min(...turns);
    check('150 CSS px of drag turn the same at densities 1, 2 and 3 (about 15 degrees)',
          spread < 0.5 && turns.every((t) => t > 12 && t < 18), turns.map((t) => t.toFixed(2)).join(', '));

    // 7. What a player sees when the page cannot start: no WebGL2, no WebAssembly exceptions,
    //    a missing wasm, a missing data file. Each says so in place of the game, naming the
    //    file that is missing.
    const cases = [
      { name: 'no WebGL2', reason: 'webgl', want: /WebGL2/,
        prepare: (ctx) => ctx.addInitScript(() => {
          const real = HTMLCanvasElement.prototype.getContext;
          HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
            return kind === 'webgl2' ? null : real.call(this, kind, ...rest);
          };
        }) },
      { name: 'a browser without WebAssembly exceptions', reason: 'browser', want: /too old/,
        prepare: (ctx) => ctx.addInitScript(() => {
          const real = WebAssembly.validate;
          WebAssembly.validate = (bytes) => (bytes.length < 40 ? false : real(bytes));
        }) },
      { name: 'a missing fistway.wasm', reason: 'file', want: /fistway\.wasm.*404/,
        prepare: (ctx) => ctx.route('**/fistway.wasm', (r) => r.fulfill({ status: 404, body: 'not found' })) },
      { name: 'a missing fistway.data', reason: 'file', want: /fistway\.data.*404/,
        prepare: (ctx) => ctx.route('**/fistway.data', (r) => r.fulfill({ status: 404, body: 'not found' })) },
    ];
    for (const c of cases) {
      const ctx = await phone();
      await c.prepare(ctx);
      const p = await ctx.newPage();
      await p.goto(base);
      let shown = null;
      for (let i = 0; i < 200 && !shown; i++) {
        shown = await p.evaluate(() => {
          const l = document.getElementById('loading');
          const visible = getComputedStyle(l).display !== 'none';
          return l.dataset.state === 'failed' && visible
            ? { reason: l.dataset.reason, text: document.getElementById('status').textContent,
                reload: getComputedStyle(document.getElementById('reload')).display !== 'none' } : null;
        });
        if (!shown) await new Promise((r) => setTimeout(r, 50));
      }
      if (shotFile) await p.screenshot({ path: shotFile.replace(/\.png$/, `-${c.reason}-${cases.indexOf(c)}.png`) });
      check(`${c.name} shows its own message`, !!shown && shown.reason === c.reason && c.want.test(shown.text) &&
            shown.reload === (c.reason === 'file'), shown ? JSON.stringify(shown) : 'still loading');
      await ctx.close();
    }

    // 8. The autopilot from the URL: it plays through the same touches and reports each level.
    //    Where the game's autopilot wins natively, it must win here too.
    await context.close();
    context = await phone();
    // Many game frames per animation frame: the same frames and touches, drawn less often (a
    // software renderer on two cores draws a few frames a second).
    const limit = expectWin ? 12000 : 600, speed = expectWin ? 60 : 10;
    // Where it can win, it plays on into a second level: pressing Next is what stores a win.
    const levels = expectWin ? 2 : 1;
    ({ page, log } = await open(`?debug=1&autoplay=win&levels=${levels}&seed=5&speed=${speed}&frames=${limit}`));
    const ended = await waitLine(log, /^fistway: run ended/, expectWin ? 300000 : 90000);
    const levelLine = log.lines.find((t) => /^level \d+ \(index \d+\): (won|failed) after [\d.]+ s hash=[0-9a-f]{16}$/.test(t));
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

    // 9. The same run as the desktop's: three levels at seed 5, on the desktop's headless
    //    screen (540x960 pixels, one pixel a point), each ending with the desktop's scene hash.
    if (sameRunFile) {
      const want = (await readFile(sameRunFile, 'utf8')).split('\n').filter((l) => /^level \d+ /.test(l));
      const same = await browser.newContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1,
                                              isMobile: true, hasTouch: true });
      ({ page, log } = await open('?debug=1&autoplay=win&levels=3&seed=5&speed=60', same));
      await waitLine(log, /^fistway: run ended/, 300000);
      const got = log.lines.filter((l) => /^level \d+ /.test(l));
      check('the desktop plays three levels at seed 5', want.length === 3, want.join(' | '));
      for (let i = 0; i < want.length; i++) {
        const hash = (l) => (/ hash=([0-9a-f]+)$/.exec(l || '') || [])[1];
        check(`level ${i + 1} ends with the desktop's scene hash`, !!hash(want[i]) && hash(got[i]) === hash(want[i]),
              `page: ${got[i] || 'no line'}; desktop: ${want[i]}`);
      }
      check('no console errors in the same run', log.errors.length === 0, log.errors.slice(0, 3).join(' | '));
      await same.close();
    }
  }
} catch (e) {
  check('the check ran to its end', false, String(e && e.stack || e));
} finally {
  await browser.close();
  server.close();
}
if (!bench) console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
