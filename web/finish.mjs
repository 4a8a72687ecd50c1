// The last step of the browser build, after the link: the page with the three files' sizes
// written in (its load screen counts against them), the manifest, the icons and the screenshot,
// the service worker that keeps all of them for an offline visit, and every file precompressed
// beside itself.
//   node web/finish.mjs SRC_WEB DIST
import { readFile, writeFile, stat, copyFile, mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { generateSW } from 'workbox-build';
import { compressAll } from './compress.mjs';
import { drawIcons } from './icons.mjs';

const [web, dist] = process.argv.slice(2);
const root = join(web, '..');
const sizes = {};
for (const f of ['fistway.js', 'fistway.wasm', 'fistway.data']) sizes[f] = (await stat(join(dist, f))).size;
const page = await readFile(join(web, 'index.html'), 'utf8');
const marker = '{/*FISTWAY_SIZES*/}';
if (!page.includes(marker)) throw new Error('index.html has no sizes marker');
await writeFile(join(dist, 'index.html'), page.replace(marker, JSON.stringify(sizes)));
await copyFile(join(web, 'manifest.webmanifest'), join(dist, 'manifest.webmanifest'));
// The icons from the one drawing of the mark, and the screenshot the program made of itself
// (the manifest's and the desktop metainfo's).
drawIcons(join(root, 'dist', 'fistway.svg'), dist);
await mkdir(join(dist, 'screenshots'), { recursive: true });
await copyFile(join(root, 'dist', 'screenshots', 'play.png'), join(dist, 'screenshots', 'play.png'));

// The service worker precaches every file the game needs, each under the hash of its content.
// A new build's worker fetches the new set beside the old one and takes over only once no page
// of the old build is open, so a page never mixes files of two builds; until then the old
// worker answers from its own set.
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
if (count < 7) throw new Error(`the service worker precaches only ${count} files`);
console.log(`service worker: ${count} files, ${Math.round(size / 1024)} KB precached`);
await compressAll(dist);
