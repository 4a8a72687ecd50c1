// Sums a CPU profile that web/simbench.mjs --profile wrote: the functions with the most time
// of their own, and the time under each of a few frames of the page's loop.
//   node web/profile.mjs FILE.cpuprofile [--top N] [--under NAME]... [--slowest PERCENT]
// --slowest P keeps only the samples inside the slowest P % of the timed frames (by CPU time;
// needs the FILE.frames.json that simbench.mjs --profile --cpu writes beside the profile).
import { readFileSync } from 'node:fs';

const args = process.argv.slice(2);
const profile = JSON.parse(readFileSync(args[0], 'utf8'));
const top = +(args[args.indexOf('--top') + 1] || 0) || 40;
const under = args.flatMap((a, i) => (a === '--under' ? [args[i + 1]] : []));

const nodes = new Map(profile.nodes.map((n) => [n.id, n]));
const parent = new Map();
for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
const slowestAt = args.indexOf('--slowest');
let keep = () => true;
if (slowestAt >= 0) {
  const frames = JSON.parse(readFileSync(`${args[0]}.frames.json`, 'utf8'));
  const cut = [...frames].sort((a, b) => b[2] - a[2])[Math.floor((frames.length * +args[slowestAt + 1]) / 100)][2];
  const spans = frames.filter((f) => f[2] >= cut).sort((a, b) => a[0] - b[0]);
  console.log(`${spans.length} frames of ${frames.length}, each at least ${cut.toFixed(2)} ms of CPU`);
  keep = (t) => {
    let lo = 0, hi = spans.length - 1;
    while (lo <= hi) {
      const mid = (lo + hi) >> 1;
      if (spans[mid][1] < t) lo = mid + 1; else if (spans[mid][0] > t) hi = mid - 1; else return true;
    }
    return false;
  };
}
const self = new Map();
let at = profile.startTime;
for (let i = 0; i < profile.samples.length; ++i) {
  at += profile.timeDeltas[i];
  if (!keep(at)) continue;
  const id = profile.samples[i];
  self.set(id, (self.get(id) || 0) + (profile.timeDeltas[i + 1] ?? 0));
}
const total = [...self.values()].reduce((a, b) => a + b, 0);
const name = (n) => n.callFrame.functionName || `(${n.callFrame.url.split('/').pop() || 'program'})`;

const byName = new Map();
for (const [id, us] of self) {
  const key = name(nodes.get(id));
  byName.set(key, (byName.get(key) || 0) + us);
}
const pct = (us) => `${((100 * us) / total).toFixed(1).padStart(5)} %`;
console.log(`${(total / 1000).toFixed(0)} ms sampled`);
for (const [key, us] of [...byName].sort((a, b) => b[1] - a[1]).slice(0, top))
  console.log(`${pct(us)} ${(us / 1000).toFixed(0).padStart(7)} ms  ${key}`);

// Inclusive time under a named function (its first appearance on each sample's stack).
for (const want of under) {
  let us = 0;
  for (const [id, t] of self) {
    for (let at = id; at !== undefined; at = parent.get(at))
      if (name(nodes.get(at)).includes(want)) { us += t; break; }
  }
  console.log(`under ${want}: ${pct(us)} ${(us / 1000).toFixed(0)} ms`);
}
