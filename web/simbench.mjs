// The game's simulation as a slow phone runs it: level 30 played by the autopilot in headless
// Chromium with the CPU slowed 4x (Chrome's DevTools protocol), every game frame's simulation
// (everything but drawing) timed by the page itself, from the first super punch to the end of
// the level.
//   node web/simbench.mjs DIST [--level N] [--throttle R] [--speed S]
// Prints `sim_median_ms=.. sim_p99_ms=.. sim_frames=.. level=N throttle=R slowest_ms_at_frame=..`
// (the twelve slowest frames, each as ms@frames after the punch), or a line that starts with
// `error=` when the run did not get there.
import { chromium } from 'playwright-core';
import { normalize } from 'node:path';
import { serve } from './serve.mjs';

const args = process.argv.slice(2);
const dist = args[0];
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 ? +args[at + 1] || fallback : fallback;
};
const level = option('--level', 30);
const throttle = option('--throttle', 4);
// Game frames per animation frame: the page draws only the last, so the run is not as long as
// SwiftShader's drawing would make it; each game frame is timed on its own.
const speed = option('--speed', 4);

const server = await serve(normalize(dist));
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: process.env.FISTWAY_CHROMIUM || '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
         '--disable-dev-shm-usage'],
});
let result = 'error=the run did not start';
try {
  const ctx = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 1, isMobile: true, hasTouch: true,
  });
  await ctx.addInitScript(() => { window.fistwayMeasure = true; });
  const page = await ctx.newPage();
  const cdp = await ctx.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push(`error: ${e}`));
  await page.goto(`${base}?debug=1&autoplay=win&level=${level}&levels=1&seed=1&speed=${speed}`);
  const end = Date.now() + 15 * 60 * 1000;
  // The run ends, or the page says it cannot go on (it shows its failure and stops).
  const over = (l) => l === 'fistway: run ended' || l.startsWith('error: ') || l.startsWith('fistway: load failed');
  while (!lines.some(over) && Date.now() < end) await new Promise((r) => setTimeout(r, 200));
  const levelLine = lines.find((l) => /^level \d+ \(index \d+\): (won|failed)/.test(l)) || 'no level line';
  const figures = await page.evaluate(() => {
    const punch = performance.getEntriesByName('fistway:super-punch')[0];
    if (!punch) return null;
    const timed = performance.getEntriesByName('fistway:sim').filter((m) => m.startTime >= punch.startTime);
    const ms = timed.map((m) => m.duration).sort((a, b) => a - b);
    // The slowest frames, each as its time and its game frame counted from the punch.
    const slowest = timed.map((m, i) => [m.duration, i]).sort((a, b) => b[0] - a[0]).slice(0, 12)
      .map(([d, i]) => `${d.toFixed(0)}@${i}`).join(',');
    return ms.length ? { median: ms[ms.length >> 1], p99: ms[Math.min(ms.length - 1, Math.floor(ms.length * 0.99))],
                         frames: ms.length, slowest } : null;
  });
  const failure = lines.find((l) => l.startsWith('fistway: load failed') || l.startsWith('error: '));
  if (failure) result = `error=${failure}`;
  else if (!lines.includes('fistway: run ended')) result = `error=the run did not end (${levelLine})`;
  else if (!figures) result = `error=no super punch was timed (${levelLine})`;
  else
    result = `sim_median_ms=${figures.median.toFixed(2)} sim_p99_ms=${figures.p99.toFixed(2)} ` +
             `sim_frames=${figures.frames} level=${level} throttle=${throttle} slowest_ms_at_frame=${figures.slowest}`;
  await ctx.close();
} finally {
  await browser.close();
  server.close();
}
console.log(result);
