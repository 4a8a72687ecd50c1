// The browser build as a phone's player meets it: headless Chromium (Debian's, driven by
// playwright-core) in a 390x844 touch screen at device scale 2, on the built dist/ folder.
//
//   node web/check.mjs DIST [--expect-win] [--shot FILE] [--bench [--runs N]]
//
// Also: hidden and shown again, the page pauses and comes back to the pause panel; the page is
// installable and a second visit starts offline; and one Lighthouse run (npm's lighthouse on the
// same Chromium, mobile, unthrottled) must score 1 in accessibility and best practices with the
// menu's largest paint under 2.5 s.
//
// Prints one line per check and "N passed, N failed"; exit 1 on any failure. With --bench it
// only loads the page, each time with an empty cache, and prints the bytes it moved and the
// first frame's time (medians of N loads, 3 unless told), unthrottled and on a slow phone link,
// with the spread of the unthrottled loads and the median time of each step of the start.
import { chromium } from 'playwright-core';
import { get } from 'node:http';
import { execFile } from 'node:child_process';
import { cp, mkdtemp, readdir, rm, unlink } from 'node:fs/promises';
import { writeWorker } from './worker.mjs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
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
// Where the same run's replay goes, downloaded from the page as its Replay button does.
const replayAt = args.indexOf('--replay-out');
const replayOut = replayAt >= 0 ? args[replayAt + 1] : '';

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
// WebGL2 comes from SwiftShader on a machine with no GPU.
const browserArgs = ['--no-sandbox', '--disable-gpu', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
                     '--disable-dev-shm-usage', '--autoplay-policy=user-gesture-required'];
const browser = await chromium.launch({
  executablePath: process.env.FISTWAY_CHROMIUM || '/usr/bin/chromium', args: browserArgs,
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

/// The page hidden (another tab, the phone locked) or shown again, as the browser tells it.
const setHidden = (page, hidden) => page.evaluate((h) => {
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);
/// The states of the page's Web Audio contexts ("running", "suspended").
const audioStates = (page) => page.evaluate(() => {
  const out = [];
  if (typeof AL !== 'undefined' && AL.contexts)
    for (const id in AL.contexts) if (AL.contexts[id] && AL.contexts[id].audioCtx) out.push(AL.contexts[id].audioCtx.state);
  return out.join(',');
});

/// One Lighthouse run on `url`: mobile, no throttling beyond this machine's own speed.
async function lighthouse(url) {
  const out = await mkdtemp(join(tmpdir(), 'fistway-lighthouse-'));
  try {
    const bin = new URL('./node_modules/lighthouse/cli/index.js', import.meta.url).pathname;
    const flags = ['--headless=new', '--no-sandbox', '--disable-gpu', '--enable-unsafe-swiftshader',
                   '--use-angle=swiftshader', '--disable-dev-shm-usage'];
    await new Promise((ok, bad) => execFile(process.execPath, [bin, url,
      `--chrome-path=${process.env.FISTWAY_CHROMIUM || '/usr/bin/chromium'}`, `--chrome-flags=${flags.join(' ')}`,
      '--only-categories=performance,accessibility,best-practices', '--form-factor=mobile',
      // The game draws every frame, so the CPU never goes quiet: the run waits 15 s at most.
      '--throttling-method=provided', '--max-wait-for-load=15000', '--output=json', `--output-path=${join(out, 'report.json')}`, '--quiet'],
      { timeout: 180000 }, (e, stdout, stderr) => (e ? bad(new Error(`lighthouse: ${e.message} ${stderr}`)) : ok())));
    return JSON.parse(await readFile(join(out, 'report.json'), 'utf8'));
  } finally {
    await rm(out, { recursive: true, force: true });
  }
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

    // 3b. Hidden during play: at once the world pauses, the sound stops and the pause panel
    //     opens (a hidden page gets no frames to do it in); shown again, the game waits on that
    //     panel and nothing has moved.
    check('the browser offers the game its vibration and no wish for less motion',
          s2.canVibrate === true && s2.reduceMotion === false, `canVibrate ${s2.canVibrate}, reduceMotion ${s2.reduceMotion}`);
    const soundBefore = await audioStates(page);
    await setHidden(page, true);
    const hiddenState = await state(page);
    const soundHidden = await audioStates(page);
    await frames(page, 20);
    await setHidden(page, false);
    await frames(page, 30);
    const back = await state(page);
    check('hidden, the page pauses at once and suspends its sound',
          hiddenState.paused === true && hiddenState.pausePanel === true && soundBefore.includes('running') &&
          !soundHidden.includes('running'),
          `paused ${hiddenState.paused}, pause panel ${hiddenState.pausePanel}, sound ${soundBefore} -> ${soundHidden}`);
    check('shown again, the pause panel waits and nothing moved',
          back.pausePanel === true && back.paused === true && back.gameTime === hiddenState.gameTime &&
          (await audioStates(page)).includes('running'),
          `pause panel ${back.pausePanel}, game time ${hiddenState.gameTime} -> ${back.gameTime}`);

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
               type: icon.headers.get('Content-Type'), id: m.id, categories: m.categories,
               maskable: m.icons.filter((i) => i.purpose === 'maskable').map((i) => i.src),
               screenshots: m.screenshots, viewport: document.querySelector('meta[name="viewport"]').content };
    });
    check('the manifest asks for portrait and names drawn icons',
          manifest.orientation === 'portrait' && !!manifest.theme && manifest.icons >= 2 &&
          manifest.size === 512 && manifest.type === 'image/png', JSON.stringify(manifest));
    check('the manifest has its id, categories and a screenshot of its stated size',
          !!manifest.id && (manifest.categories || []).includes('games') && (manifest.screenshots || []).length > 0 &&
          await (async () => {
            for (const s of manifest.screenshots) {
              const png = decodePng(await readFile(`${dist}/${s.src}`));
              if (s.sizes !== `${png.width}x${png.height}`) return false;
            }
            return true;
          })(), JSON.stringify({ id: manifest.id, categories: manifest.categories, screenshots: manifest.screenshots }));
    // A launcher's mask may cut anywhere outside the middle circle: a maskable icon is opaque
    // to its edges and keeps the mark (the orange disc) inside the circle.
    const maskable = manifest.maskable.length ? decodePng(await readFile(`${dist}/${manifest.maskable[0]}`)) : null;
    const pixel = (png, x, y) => Array.from(png.px.subarray((y * png.width + x) * png.bpp, (y * png.width + x + 1) * png.bpp));
    // (rsvg-convert writes a picture with no transparent pixel without an alpha channel.)
    const opaque = maskable && [[0, 0], [maskable.width - 1, 0], [0, maskable.height - 1],
      [maskable.width - 1, maskable.height - 1], [maskable.width >> 1, 0]].every(([x, y]) => maskable.bpp === 3 || pixel(maskable, x, y)[3] === 255);
    const edgeOfMark = maskable && pixel(maskable, Math.round(maskable.width * 0.12), maskable.height >> 1);
    check('the maskable icon is opaque to its corners with the mark inside the safe circle',
          !!opaque && !!edgeOfMark && edgeOfMark[0] < 100, maskable ? `edge of the mark ${edgeOfMark}` : 'no maskable icon');
    check('the viewport lets a person zoom', !/user-scalable|maximum-scale/.test(manifest.viewport), manifest.viewport);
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

    // 5e. A new build on the server: the open game goes on with the build it started with (its
    //     page and its files, all from the old worker, never a mix), and the next visit after
    //     every page of it is closed gets the new one. On a copy of the build, changed in place.
    {
      const folder = await mkdtemp(join(tmpdir(), 'fistway-update-'));
      const copy = join(folder, 'dist');
      const builds = await serve(copy);
      let updater = null;
      try {
        await cp(dist, copy, { recursive: true });
        // The copy is served uncompressed, so the files changed below are what is sent.
        for (const f of await readdir(copy)) if (/\.(br|gz)$/.test(f)) await unlink(join(copy, f));
        const at = `http://127.0.0.1:${builds.address().port}/`;
        // A browser of its own: started with --disable-gpu, this Chromium never looks for the
        // new worker in this run (seen with Chromium 156), while one started without it does.
        updater = await chromium.launch({ executablePath: process.env.FISTWAY_CHROMIUM || '/usr/bin/chromium',
                                          args: browserArgs.filter((a) => a !== '--disable-gpu') });
        const ctx = await updater.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2,
                                               isMobile: true, hasTouch: true });
        const visit = async (page) => {
          const lines = [];
          page.on('console', (m) => lines.push(m.text()));
          await page.goto(at);
          for (let i = 0; i < 600 && !lines.some((l) => /^first frame after/.test(l)); i++) await new Promise((r) => setTimeout(r, 50));
          // Which build the page is, and which its game file is, as the page's own fetch gets it.
          return page.evaluate(async () => ({
            page: document.documentElement.dataset.build || 'first',
            script: /\/\/ build two\n$/.test(await (await fetch('fistway.js')).text()) ? 'two' : 'first',
            started: true }));
        };
        let page = await ctx.newPage();
        const first = await visit(page);
        await page.evaluate(() => navigator.serviceWorker.ready);
        // The second build, a few seconds later (the browser does not look for a newer worker
        // again within a second or two of installing one): another page and another game file.
        await new Promise((r) => setTimeout(r, 4000));
        const html = await readFile(join(copy, 'index.html'), 'utf8');
        await writeFile(join(copy, 'index.html'), html.replace('<html lang="en">', '<html lang="en" data-build="two">'));
        await writeFile(join(copy, 'fistway.js'), (await readFile(join(copy, 'fistway.js'), 'utf8')) + '\n// build two\n');
        await writeWorker(copy);
        const reloaded = await visit(page);
        // The new worker has fetched its set and waits for the old build's pages to close.
        const waiting = await page.evaluate(async () => {
          const r = await navigator.serviceWorker.getRegistration();
          for (let i = 0; i < 300 && !(r && r.waiting); i++) await new Promise((ok) => setTimeout(ok, 100));
          return r && r.waiting ? true : `controlled ${!!navigator.serviceWorker.controller}, installing ${!!(r && r.installing)}, active ${!!(r && r.active)}`;
        });
        await page.close();
        page = await ctx.newPage();
        const next = await visit(page);
        check('a reload during an update keeps the build the page started with, page and files alike',
              first.page === 'first' && reloaded.page === 'first' && reloaded.script === 'first' && waiting === true,
              `first ${JSON.stringify(first)}, reloaded ${JSON.stringify(reloaded)}, new worker waiting ${waiting}`);
        check('once its pages are closed, the next visit is the new build, page and files alike',
              next.page === 'two' && next.script === 'two', JSON.stringify(next));
        await ctx.close();
      } finally {
        if (updater) await updater.close();
        builds.close();
        await rm(folder, { recursive: true, force: true });
      }
    }

    // 5b. Installable, and a second visit without the network: the service worker registered at
    //     the first visit answers for every file.
    {
      const ctx = await phone();
      const p = await open('', ctx);
      await waitLine(p.log, /^first frame after/, 30000);
      const worker = await p.page.evaluate(() => Promise.race([
        navigator.serviceWorker.ready.then((r) => !!r.active),
        new Promise((ok) => setTimeout(() => ok(false), 30000))]));
      check('the service worker is active after the first visit', worker);
      await ctx.setOffline(true);
      p.log.lines.length = 0;
      p.log.errors.length = 0;
      await p.page.reload();
      const offline = await waitLine(p.log, /^first frame after/, 30000);
      check('a second visit starts without the network', !!offline, offline || p.log.errors.slice(0, 3).join(' | '));
      await ctx.close();
    }

    // Installing is offered only outside a private window: a browser profile of its own, in a
    // folder removed afterwards.
    {
      const profile = await mkdtemp(join(tmpdir(), 'fistway-profile-'));
      try {
        const ctx = await chromium.launchPersistentContext(profile, {
          executablePath: process.env.FISTWAY_CHROMIUM || '/usr/bin/chromium', args: browserArgs,
          viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
        const page = ctx.pages()[0] || await ctx.newPage();
        const lines = [];
        page.on('console', (m) => lines.push(m.text()));
        await page.goto(base);
        for (let i = 0; i < 600 && !lines.some((l) => /^first frame after/.test(l)); i++) await new Promise((r) => setTimeout(r, 50));
        await page.evaluate(() => navigator.serviceWorker.ready);
        const cdp = await ctx.newCDPSession(page);
        const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
        check('the page is installable', installabilityErrors.length === 0, JSON.stringify(installabilityErrors));
        await ctx.close();
      } finally {
        await rm(profile, { recursive: true, force: true });
      }
    }

    // 5c. Held sideways on a phone, the page asks to be turned upright; the system's wish for
    //     less motion turns reduce motion on; a browser without vibration gets no switch for it.
    {
      const ctx = await browser.newContext({ viewport: { width: 844, height: 390 }, deviceScaleFactor: 2,
                                             isMobile: true, hasTouch: true, reducedMotion: 'reduce' });
      await ctx.addInitScript(() => { delete Navigator.prototype.vibrate; });
      const p = await open('', ctx);
      await waitLine(p.log, /^first frame after/, 30000);
      await frames(p.page, 5);
      const rotate = await p.page.evaluate(() => getComputedStyle(document.getElementById('rotate')).display);
      const sideways = await state(p.page);
      check('held sideways, the page asks to be turned upright', rotate !== 'none', `rotate hint ${rotate}`);
      check('reduce motion follows the system and no vibration switch without vibration',
            sideways.reduceMotion === true && sideways.canVibrate === false,
            `reduceMotion ${sideways.reduceMotion}, canVibrate ${sideways.canVibrate}`);
      if (shotFile) await p.page.screenshot({ path: shotFile.replace(/\.png$/, '-sideways.png') });
      await ctx.close();
      const upright = await open();
      await waitLine(upright.log, /^first frame after/, 30000);
      check('upright, no rotate hint', await upright.page.evaluate(
        () => getComputedStyle(document.getElementById('rotate')).display) === 'none');
      await upright.page.close();
    }

    // 5d. Lighthouse, as a person checking the page would run it.
    {
      const report = await lighthouse(base);
      const score = (k) => report.categories[k] && report.categories[k].score;
      const lcp = report.audits['largest-contentful-paint'].numericValue;
      const unmeasured = Object.values(report.audits).filter((a) => a.errorMessage).map((a) => `${a.id} (${a.errorMessage.slice(0, 80)})`);
      const below = Object.values(report.audits).filter((a) => a.score !== null && a.score < 1 &&
        ['binary'].includes(a.scoreDisplayMode)).map((a) => a.id);
      console.log(`lighthouse: performance ${score('performance')}, accessibility ${score('accessibility')}, ` +
                  `best practices ${score('best-practices')}, largest paint ${Math.round(lcp)} ms` +
                  (below.length ? `; failing audits: ${below.join(', ')}` : '') +
                  (unmeasured.length ? `; not measured: ${unmeasured.join(', ')}` : ''));
      check('Lighthouse: accessibility 1', score('accessibility') === 1, `${score('accessibility')}`);
      check('Lighthouse: best practices 1', score('best-practices') === 1, `${score('best-practices')}`);
      check('Lighthouse: the largest paint comes within 2.5 s', lcp > 0 && lcp < 2500,
            `${lcp === undefined ? 'none' : Math.round(lcp) + ' ms'}`);
    }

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

    // 8. Stored settings between tabs and past their limits. Another tab's write reaches this
    //    one as a storage event: a tab behind that stores a lower level is answered with the
    //    level this tab stored, a reset (one more ProgressResets) is taken as it is. A store too
    //    large to read or to copy aside is cleared keeping its progress, saved compact again on
    //    the same visit, and the player is told so on screen, once.
    {
      const ctx = await phone();
      const a = await open('', ctx);
      await waitLine(a.log, /^first frame after/, 30000);
      // The other tab: a page of the same origin that writes the store as a tab of the game would.
      const other = await ctx.newPage();
      await other.goto(base + 'manifest.webmanifest');
      const write = (text) => other.evaluate((t) => localStorage.setItem('fistway.prefs', t), text);
      const stored = () => a.page.evaluate(() => JSON.parse(localStorage.getItem('fistway.prefs')));
      const settle = async () => { await frames(a.page, 5); await new Promise((r) => setTimeout(r, 200)); };
      await write('{"ALL_LEVELS":4,"CurrentLevelCount":3}');
      await settle();
      await write('{"ALL_LEVELS":2,"CurrentLevelCount":1,"SettingsSound":0}');
      await settle();
      const back = await stored();
      check('a tab behind cannot store a lower level: the tab that saw level 4 stores it back',
            back.ALL_LEVELS === 4 && back.CurrentLevelCount === 3 && back.SettingsSound === 0, JSON.stringify(back));
      await write('{"ALL_LEVELS":1,"ProgressResets":1}');
      await settle();
      const reset = await stored();
      check('a reset in another tab is kept', reset.ALL_LEVELS === 1 && reset.ProgressResets === 1 &&
            reset.CurrentLevelCount === undefined, JSON.stringify(reset));
      check('no console errors between tabs', a.log.errors.length === 0, a.log.errors.slice(0, 3).join(' | '));
      await other.close();

      // As large a store as the browser keeps: it can be neither read (over 1 MiB) nor copied.
      const size = await a.page.evaluate(() => {
        const head = '{"ALL_LEVELS": 6, "CurrentLevelCount": 5, "junk": "';
        let lo = 0, hi = 12e6;
        while (hi - lo > 4096) {
          const mid = Math.floor((lo + hi) / 2);
          try { localStorage.setItem('fistway.prefs', head + 'x'.repeat(mid) + '"}'); lo = mid; } catch (e) { hi = mid; }
        }
        localStorage.setItem('fistway.prefs', head + 'x'.repeat(lo) + '"}');
        return localStorage.getItem('fistway.prefs').length;
      });
      a.log.lines.length = 0;
      await a.page.reload();
      await waitLine(a.log, /^first frame after/, 30000);
      await frames(a.page, 5);
      const big = await state(a.page);
      const after = await a.page.evaluate(() => localStorage.getItem('fistway.prefs'));
      const notice = await a.page.evaluate(() => {
        const n = document.getElementById('notice');
        return { text: n.textContent, shown: getComputedStyle(n).display !== 'none' };
      });
      if (shotFile) await a.page.screenshot({ path: shotFile.replace(/\.png$/, '-notice.png') });
      check(`a store of ${(size / 1048576).toFixed(1)} M characters keeps its level`, big.level === 6 && big.index === 5,
            `level ${big.level}, index ${big.index}`);
      check('and is saved again, compact, on the same visit', after === '{"ALL_LEVELS":6,"CurrentLevelCount":5}\n',
            JSON.stringify(after && after.slice(0, 80)));
      check('the player is told on screen', notice.shown && /saved game/.test(notice.text), JSON.stringify(notice));
      a.log.lines.length = 0;
      await a.page.reload();
      await waitLine(a.log, /^first frame after/, 30000);
      await frames(a.page, 5);
      const again = await a.page.evaluate(() => document.getElementById('notice').textContent);
      check('once: the next visit says nothing', again === '' && (await state(a.page)).level === 6, JSON.stringify(again));

      // A torn store that can be copied aside is set aside, as on the desktop, and said so.
      await a.page.evaluate(() => localStorage.setItem('fistway.prefs', '{"ALL_LEVELS": 4,'));
      a.log.lines.length = 0;
      await a.page.reload();
      await waitLine(a.log, /^first frame after/, 30000);
      await frames(a.page, 5);
      const torn = await a.page.evaluate(() => ({
        aside: localStorage.getItem('fistway.prefs.corrupt'), now: localStorage.getItem('fistway.prefs'),
        notice: document.getElementById('notice').textContent }));
      check('a torn store is kept aside, play starts afresh and the player is told',
            torn.aside === '{"ALL_LEVELS": 4,' && torn.now === '{"ALL_LEVELS":1}\n' &&
            /put aside/.test(torn.notice) && (await state(a.page)).level === 1, JSON.stringify(torn));
      await ctx.close();
    }

    // 9. The autopilot from the URL: it plays through the same touches and reports each level.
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
      // Another tab, opened before these wins and never told of them, stores its level 1.
      const behind = await context.newPage();
      await behind.goto(base + 'manifest.webmanifest');
      await behind.evaluate(() => localStorage.setItem('fistway.prefs', '{"ALL_LEVELS":1,"LastLevelIndex":0}'));
      await behind.close();
      await frames(page, 5);
      await page.goto(base);
      await waitLine(log, /^first frame after/, 30000);
      await frames(page, 5);
      const s5 = await state(page);
      check('a won level is kept for the next visit, even past a tab behind that stored level 1',
            s5.level > wonLevel && s5.level === s4.level,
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
      // The run's replay, downloaded as the settings' Replay button downloads it: the desktop
      // program plays it to the same hashes (tests/e2e/web_browser.sh).
      if (replayOut) {
        const [download] = await Promise.all([
          page.waitForEvent('download', { timeout: 30000 }),
          page.evaluate(() => Module._fistway_save_replay()),
        ]);
        await download.saveAs(replayOut);
        const header = JSON.parse((await readFile(replayOut, 'utf8')).split('\n')[0]);
        check('the page saves the run\'s replay, naming the web build and its 540x960 screen',
              download.suggestedFilename() === 'fistway-replay.rec' && header.build && header.build.kind === 'web' &&
              header.screen && header.screen.width === 540 && header.screen.height === 960 &&
              header.screen.pixelsPerPoint === 1 && header.seed === 5,
              `${download.suggestedFilename()}: ${JSON.stringify(header)}`);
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
