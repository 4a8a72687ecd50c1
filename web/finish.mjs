// The last step of the browser build, after the link: the page with the three files' sizes
// written in (its load screen counts against them), the manifest, the icons and the screenshot,
// the service worker that keeps all of them for an offline visit, and every file precompressed
// beside itself.
//   node web/finish.mjs SRC_WEB DIST
import { readFile, writeFile, stat, copyFile, mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { compressAll } from './compress.mjs';
import { drawIcons } from './icons.mjs';
import { writeWorker } from './worker.mjs';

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

// The service worker that keeps every one of them for a visit without the network.
const { count, size } = await writeWorker(dist);
if (count < 7) throw new Error(`the service worker precaches only ${count} files`);
console.log(`service worker: ${count} files, ${Math.round(size / 1024)} KB precached`);
await compressAll(dist);
