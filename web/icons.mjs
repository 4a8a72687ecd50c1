// The page's app icons, rendered at build time by librsvg's rsvg-convert from the one drawing of
// the game's mark, dist/fistway.svg (the desktop's icon too): DIST/icon-192.png and
// DIST/icon-512.png as drawn (rounded corners), and DIST/icon-maskable-512.png, the mark on a
// full square of its purple with the disc inside the safe circle a launcher's mask keeps.
// finish.mjs calls drawIcons(SVG, DIST).
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';

export const icons = [
  { file: 'icon-192.png', size: 192, purpose: 'any' },
  { file: 'icon-512.png', size: 512, purpose: 'any' },
  { file: 'icon-maskable-512.png', size: 512, purpose: 'maskable' },
];
// A mask keeps at least the circle of 80% of the icon's width: the mark drawn at 15/16 puts
// its disc (80% of the mark) well inside it.
const maskableScale = 15 / 16;
const ground = '#291f33';

function render(svg, out, args) {
  try {
    execFileSync('rsvg-convert', [...args, '-o', out, svg], { stdio: ['ignore', 'ignore', 'pipe'] });
  } catch (e) {
    if (e.code === 'ENOENT') throw new Error('rsvg-convert is missing: install librsvg2-bin (./dev web does)');
    throw new Error(`rsvg-convert failed on ${svg}: ${e.stderr || e.message}`);
  }
}

export function drawIcons(svg, dist) {
  for (const { file, size, purpose } of icons) {
    const out = join(dist, file);
    if (purpose === 'maskable') {
      const mark = Math.round(size * maskableScale), margin = (size - mark) / 2;
      render(svg, out, ['-w', mark, '-h', mark, '--page-width', size, '--page-height', size,
        '--left', margin, '--top', margin, '-b', ground].map(String));
    } else {
      render(svg, out, ['-w', String(size), '-h', String(size)]);
    }
  }
}
