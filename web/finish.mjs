// The last step of the browser build, after the link: the page with the three files' sizes
// written in (its load screen counts against them), the manifest, the icons, and every file
// precompressed beside itself.
//   node web/finish.mjs SRC_WEB DIST
import { readFile, writeFile, stat, copyFile } from 'node:fs/promises';
import { join } from 'node:path';
import { compressAll } from './compress.mjs';
import { drawIcons } from './icons.mjs';

const [web, dist] = process.argv.slice(2);
const sizes = {};
for (const f of ['fistway.js', 'fistway.wasm', 'fistway.data']) sizes[f] = (await stat(join(dist, f))).size;
const page = await readFile(join(web, 'index.html'), 'utf8');
const marker = '{/*FISTWAY_SIZES*/}';
if (!page.includes(marker)) throw new Error('index.html has no sizes marker');
await writeFile(join(dist, 'index.html'), page.replace(marker, JSON.stringify(sizes)));
await copyFile(join(web, 'manifest.webmanifest'), join(dist, 'manifest.webmanifest'));
const mtime = async (f) => { try { return (await stat(f)).mtimeMs; } catch { return 0; } };
if ((await mtime(join(dist, 'icon-512.png'))) < (await mtime(join(web, 'icons.mjs')))) await drawIcons(dist);
await compressAll(dist);
