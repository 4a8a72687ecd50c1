// The static server for the built page: dist/ on the loopback address, each file sent in the
// best encoding the browser accepts that the build precompressed (brotli, then gzip), with the
// type, encoding and caching headers a real host would send.
//
//   node web/serve.mjs DIST [PORT]      (./dev web uses it; the browser check imports serve())
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, sep } from 'node:path';

export const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.json': 'application/json',
};

async function exists(file) {
  try { return (await stat(file)).isFile(); } catch { return false; }
}

/// The encodings a request accepts, from its Accept-Encoding header ("br;q=0" refuses brotli).
function accepted(header) {
  const out = new Set();
  for (const part of String(header || '').split(',')) {
    const [name, ...params] = part.trim().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (name && !(q && +q.slice(2) === 0)) out.add(name.trim().toLowerCase());
  }
  return out;
}

/// Serves `root`. `hook(req, res)` may answer a request first (the check's failure cases) by
/// returning true. Resolves to the listening server.
export function serve(root, { port = 0, hook = null, log = null } = {}) {
  root = normalize(root);
  const server = createServer(async (req, res) => {
    if (hook && (await hook(req, res))) return;
    let path;
    try { path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)); }
    catch { res.writeHead(400).end(); return; }
    const file = join(root, path === sep || path === '/' ? 'index.html' : path);
    if (file !== root && !file.startsWith(root + sep)) { res.writeHead(403).end(); return; }
    if (!(await exists(file))) { res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found'); return; }
    const headers = {
      'Content-Type': types[extname(file)] || 'application/octet-stream',
      // The page is small and names its files without a version: ask again each time, and let
      // an unchanged file come back as 304 from the browser's cache.
      'Cache-Control': 'no-cache',
      'Vary': 'Accept-Encoding',
      'X-Content-Type-Options': 'nosniff',
    };
    const enc = accepted(req.headers['accept-encoding']);
    let body = file;
    for (const [name, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
      if (enc.has(name) && (await exists(file + suffix))) {
        body = file + suffix;
        headers['Content-Encoding'] = name;
        break;
      }
    }
    try {
      const data = await readFile(body);
      const info = await stat(file);
      headers['Content-Length'] = data.length;
      headers['Last-Modified'] = info.mtime.toUTCString();
      if (req.headers['if-modified-since'] &&
          new Date(req.headers['if-modified-since']) >= new Date(headers['Last-Modified'])) {
        res.writeHead(304, { 'Cache-Control': headers['Cache-Control'], 'Vary': headers['Vary'] }).end();
        if (log) log(`${req.method} ${path} unchanged`);
        return;
      }
      res.writeHead(200, headers);
      res.end(req.method === 'HEAD' ? undefined : data);
      if (log) log(`${req.method} ${path} ${headers['Content-Encoding'] || 'identity'} ${data.length}`);
    } catch { res.writeHead(500).end(); }
  });
  return new Promise((ok) => server.listen(port, '127.0.0.1', () => ok(server)));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [dist, port] = process.argv.slice(2);
  const server = await serve(dist, { port: +(port || 8080) });
  console.log(`serving ${dist} on 127.0.0.1:${server.address().port} (Ctrl-C stops)`);
}
