// The page's service worker, written by workbox-build at build time: it precaches every file
// the game needs, each under the hash of its content. A new build's worker fetches the new set
// beside the old one and takes over only once no page of the old build is open, so a page never
// mixes files of two builds; until then the old worker answers from its own set.
// finish.mjs calls writeWorker(DIST) (and the browser check, for a build it changes).
import { mkdir, readdir, rm } from 'node:fs/promises';
import { join } from 'node:path';

export async function writeWorker(dist) {
  // workbox-build bundles the worker in a folder of the system's temporary folder and leaves it
  // there. It takes that folder once, when it is first loaded: it is given one beside the build
  // (emptied after each worker), and everything else keeps the real one.
  const scratch = join(dist, '..', '.workbox-scratch');
  await mkdir(scratch, { recursive: true });
  const tmp = process.env.TMPDIR;
  process.env.TMPDIR = scratch;
  let generateSW;
  try {
    ({ generateSW } = await import('workbox-build'));
  } finally {
    if (tmp === undefined) delete process.env.TMPDIR; else process.env.TMPDIR = tmp;
  }
  try {
    return await generate(generateSW, dist);
  } finally {
    for (const entry of await readdir(scratch)) await rm(join(scratch, entry), { recursive: true, force: true });
  }
}

async function generate(generateSW, dist) {
  const { count, size, warnings } = await generateSW({
    globDirectory: dist,
    globPatterns: ['index.html', 'fistway.{js,wasm,data}', 'manifest.webmanifest', 'icon-*.png',
      'screenshots/*.png'],
    swDest: join(dist, 'sw.js'),
    maximumFileSizeToCacheInBytes: 32 * 1024 * 1024,
    // The start address ("./", with or without the debug parameters) is the page itself.
    directoryIndex: 'index.html',
    ignoreURLParametersMatching: [/.*/],
    // One file, nothing fetched at run time from anywhere else.
    inlineWorkboxRuntime: true,
    mode: 'production',
    sourcemap: false,
    cleanupOutdatedCaches: true,
  });
  for (const w of warnings) console.warn(`service worker: ${w}`);
  return { count, size };
}
