// The game's simulation as a slow phone runs it: level 30 played by the autopilot in headless
// Chromium with the CPU slowed 4x (Chrome's DevTools protocol), every game frame's simulation
// (everything but drawing) timed by the page itself, from the first super punch to the end of
// the level.
//   node web/simbench.mjs DIST [--level N] [--throttle R] [--speed S] [--profile FILE]
// --cpu times each frame's simulation on the main thread's CPU clock as well, from a trace of the
// page's stamps (the throttle holds the thread still, so this is the unthrottled CPU time, and
// other work on the machine does not add to it): `cpu_median_ms=.. cpu_p99_ms=..` follow.
// --profile writes Chrome's CPU profile of the same stretch (from the first super punch to the
// end) to FILE (.cpuprofile, open it in the browser's developer tools; web/profile.mjs sums it):
// build with -DFISTWAY_WEB_PROFILING=ON so the wasm's functions carry their names.
// Prints `sim_median_ms=.. sim_p99_ms=.. sim_frames=.. level=N throttle=R slowest_ms_at_frame=..`
// (the twelve slowest frames, each as ms@frames after the punch; hash=, the level's end scene
// hash, which must be the desktop program's), or a line that starts with
// `error=` when the run did not get there.
import { chromium } from 'playwright-core';
import { writeFileSync } from 'node:fs';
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
const profileAt = args.indexOf('--profile');
const profile = profileAt >= 0 ? args[profileAt + 1] : null;
const cpu = args.includes('--cpu');

const server = await serve(normalize(dist));
const base = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: process.env.FISTWAY_CHROMIUM || '/usr/bin/chromium',
  args: ['--no-sandbox', '--disable-gpu', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
         '--disable-dev-shm-usage', ...(process.env.FISTWAY_CHROMIUM_FLAGS || '').split(' ').filter(Boolean)],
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
  if (cpu) await browser.startTracing(page, { categories: ['devtools.timeline'] });
  await page.goto(`${base}?debug=1&autoplay=win&level=${level}&levels=1&seed=1&speed=${speed}`);
  const end = Date.now() + 15 * 60 * 1000;
  // The run ends, or the page says it cannot go on (it shows its failure and stops).
  const over = (l) => l === 'fistway: run ended' || l.startsWith('error: ') || l.startsWith('fistway: load failed');
  let profiling = false;
  const punched = () => page.evaluate(() => performance.getEntriesByName('fistway:super-punch').length > 0)
    .catch(() => false);
  while (!lines.some(over) && Date.now() < end) {
    if (profile && !profiling && await punched()) {
      await cdp.send('Profiler.enable');
      await cdp.send('Profiler.setSamplingInterval', { interval: 250 });
      await cdp.send('Profiler.start');
      profiling = true;
    }
    await new Promise((r) => setTimeout(r, profiling || !profile ? 200 : 20));
  }
  if (profiling) writeFileSync(profile, JSON.stringify((await cdp.send('Profiler.stop')).profile));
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
  // The page's stamps around each simulation, paired on the main thread; the last ones are
  // the frames timed above.
  let cpuTimes = null;
  if (cpu) {
    const events = JSON.parse((await browser.stopTracing()).toString()).traceEvents
      .filter((e) => e.name === 'TimeStamp' && /^fistway:sim-/.test(e.args?.data?.message || ''));
    const ms = [];
    const spans = [];
    let from = null;
    for (const e of events) {
      if (e.args.data.message === 'fistway:sim-start') from = e;
      else if (from && from.tid === e.tid && e.tts !== undefined) {
        ms.push((e.tts - from.tts) / 1000);
        spans.push([from.ts, e.ts, (e.tts - from.tts) / 1000]);
        from = null;
      }
    }
    if (figures) cpuTimes = ms.slice(-figures.frames).sort((a, b) => a - b);
    // With --profile, each timed frame's span (trace clock, us) and CPU ms beside the profile,
    // so that web/profile.mjs --frames can sum only the slowest frames.
    if (figures && profile) writeFileSync(`${profile}.frames.json`, JSON.stringify(spans.slice(-figures.frames)));
  }
  const failure = lines.find((l) => l.startsWith('fistway: load failed') || l.startsWith('error: '));
  if (failure) result = `error=${failure}`;
  else if (!lines.includes('fistway: run ended')) result = `error=the run did not end (${levelLine})`;
  else if (!figures) result = `error=no super punch was timed (${levelLine})`;
  else
    result = `sim_median_ms=${figures.median.toFixed(2)} sim_p99_ms=${figures.p99.toFixed(2)} ` +
             `sim_frames=${figures.frames} level=${level} throttle=${throttle} slowest_ms_at_frame=${figures.slowest}` +
             (cpuTimes && cpuTimes.length ? ` cpu_median_ms=${cpuTimes[cpuTimes.length >> 1].toFixed(2)} ` +
              `cpu_p99_ms=${cpuTimes[Math.min(cpuTimes.length - 1, Math.floor(cpuTimes.length * 0.99))].toFixed(2)} ` +
              `cpu_max_ms=${cpuTimes[cpuTimes.length - 1].toFixed(2)} cpu_frames=${cpuTimes.length}` : '') +
             ` hash=${(/hash=([0-9a-f]+)/.exec(levelLine) || [])[1] || '?'}`;
  await ctx.close();
} finally {
  await browser.close();
  server.close();
}
console.log(result);
