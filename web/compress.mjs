// Precompresses the built page's files beside themselves: NAME.gz (gzip, best) and NAME.br
// (brotli, best, where this Node has it), so the server sends them as they are.
// finish.mjs calls compressAll(DIST).
import { readdir, readFile, writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import zlib from 'node:zlib';

const kinds = ['.html', '.js', '.wasm', '.data', '.webmanifest'];
export async function compressAll(dist) {
for (const name of await readdir(dist)) {
  if (!kinds.some((k) => name.endsWith(k))) continue;
  const file = join(dist, name);
  const data = await readFile(file);
  await writeFile(file + '.gz', zlib.gzipSync(data, { level: 9 }));
  if (zlib.brotliCompressSync) {
    await writeFile(file + '.br', zlib.brotliCompressSync(data, {
      params: {
        [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
        [zlib.constants.BROTLI_PARAM_SIZE_HINT]: data.length,
        [zlib.constants.BROTLI_PARAM_MODE]: name.endsWith('.wasm') || name.endsWith('.data')
          ? zlib.constants.BROTLI_MODE_GENERIC : zlib.constants.BROTLI_MODE_TEXT,
      },
    }));
  }
}
}
