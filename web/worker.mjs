// The page's service worker, written by workbox-build at build time: it precaches every file
// the game needs, each under the hash of its content. A new build's worker fetches the new set
// beside the old one and takes over only once no page of the old build is open, so a page never
// mixes files of two builds; until then the old worker answers from its own set.
// finish.mjs calls writeWorker(DIST) (and the browser check, for a build it changes).
import { join } from 'node:path';
import { generateSW } from 'workbox-build';

export async function writeWorker(dist) {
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
