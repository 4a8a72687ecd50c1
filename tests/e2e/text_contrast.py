#!/usr/bin/env python3
"""Measures the contrast of the light interface text on a screenshot against what lies around
each glyph (its outline, and the frame where there is none).

Glyphs are found by their fill alone: blobs of near-white pixels of a glyph's size. Blobs that
line up at one height, three or more side by side, make a line of text (a pair of eye whites
does not). For each line, the contrast is WCAG's ratio between the median of the fill and the
median of the ring two pixels out from its glyphs (one pixel out is the glyph's own blended
edge). A white caption without an outline on a pale wall has
a pale ring and fails; on a white floor its glyphs melt into the floor, no line is found, and
the count of lines fails instead.

A button's label sits on the button's solid fill: lines below BUTTONS_BELOW (a fraction of
the frame's height from the top, where the panels' buttons are) must also reach the ratio
against what lies past their outline, the fill itself (a ring BEHIND pixels out, or more for
large text). Captions over the moving world keep their outline as the surround.

Over the play, the world has light things of its own (a sign's letters, a window's bars):
ONLY_ABOVE (a fraction of the height from the top) keeps the measure to the interface's band
at the top, where the level number is.

usage: text_contrast.py FILE MIN_LINES [MIN_RATIO] [BUTTONS_BELOW] [ONLY_ABOVE]
Prints one line per text line (position, glyphs, ratio) and exits 1 when any line is below
MIN_RATIO (default 4.5) or fewer than MIN_LINES lines are found under the top 8% of the frame
(where the ad banner's own line sits).
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_check import read_png  # noqa: E402

FILL = 232  # every channel at least this: the glyph's fill
RING = 2    # the surround is the ring this many pixels out from the glyph's fill
BEHIND = 6  # the ring past the outline, for text on a fill (at least 0.3 of the line's height)


def luminance(rgb):
    def lin(c):
        c /= 255.0
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = rgb
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b)


def ratio(a, b):
    hi, lo = max(a, b), min(a, b)
    return (hi + 0.05) / (lo + 0.05)


def blobs(px, width, height):
    """Connected near-white blobs (8-neighbours): lists of pixel indices."""
    fill = bytearray(width * height)
    for i in range(width * height):
        r, g, b = px[i]
        if r >= FILL and g >= FILL and b >= FILL:
            fill[i] = 1
    seen = bytearray(width * height)
    out = []
    for start in range(width * height):
        if not fill[start] or seen[start]:
            continue
        seen[start] = 1
        stack, pixels = [start], []
        while stack:
            i = stack.pop()
            pixels.append(i)
            x, y = i % width, i // width
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    nx, ny = x + dx, y + dy
                    if 0 <= nx < width and 0 <= ny < height:
                        j = ny * width + nx
                        if fill[j] and not seen[j]:
                            seen[j] = 1
                            stack.append(j)
        out.append(pixels)
    return out, fill


def glyphs(blob_list, width, height):
    """Blobs of a glyph's size: 6 pixels to 12% of the frame's height tall, not a long strip."""
    out = []
    for pixels in blob_list:
        xs = [i % width for i in pixels]
        ys = [i // width for i in pixels]
        x0, x1, y0, y1 = min(xs), max(xs), min(ys), max(ys)
        w, h = x1 - x0 + 1, y1 - y0 + 1
        if len(pixels) < 6 or h < 6 or h > height * 0.12 or w > 2.5 * h + 12:
            continue
        out.append({"pixels": pixels, "box": (x0, y0, x1, y1)})
    return out


def lines(glyph_list):
    """Glyphs of similar height whose boxes share a middle height and follow each other."""
    glyph_list = sorted(glyph_list, key=lambda g: g["box"][0])
    groups = []
    for g in glyph_list:
        x0, y0, x1, y1 = g["box"]
        mid, h = (y0 + y1) / 2, y1 - y0 + 1
        for line in groups:
            lx1 = line["x1"]
            if abs(line["mid"] - mid) < 0.45 * line["h"] and x0 - lx1 < 1.6 * line["h"] \
                    and 0.3 * line["h"] < h < 2.2 * line["h"]:
                line["glyphs"].append(g)
                line["x1"] = max(lx1, x1)
                break
        else:
            groups.append({"glyphs": [g], "mid": mid, "h": h, "x1": x1})
    return [line for line in groups if len(line["glyphs"]) >= 3]


def pixels(path):
    width, height, channels, rows = read_png(path)
    px = []
    for row in rows:
        px.extend(tuple(row[x:x + 3]) for x in range(0, width * channels, channels))
    return width, height, px


def ring_median(px, fill, pixel_list, width, height, out):
    """The median luminance of the ring `out` pixels from the pixels given (not glyph fill)."""
    near, ring = set(), set()
    for i in pixel_list:
        x, y = i % width, i // width
        for dy in range(-out, out + 1):
            for dx in range(-out, out + 1):
                nx, ny = x + dx, y + dy
                if 0 <= nx < width and 0 <= ny < height:
                    j = ny * width + nx
                    (near if max(abs(dx), abs(dy)) < out else ring).add(j)
    surround = sorted(luminance(px[j]) for j in ring - near if not fill[j])
    return surround[len(surround) // 2] if surround else None


def measure(path, buttons_below=None, only_above=None):
    width, height, px = pixels(path)
    blob_list, fill = blobs(px, width, height)
    found = []
    for line in lines(glyphs(blob_list, width, height)):
        bottom = max(g["box"][3] for g in line["glyphs"])
        if only_above is not None and bottom > only_above * height:
            continue
        pixel_list = [i for g in line["glyphs"] for i in g["pixels"]]
        core = sorted(luminance(px[i]) for i in pixel_list)
        fill_l = core[len(core) // 2]
        # The surround starts a pixel out: the first is the blend of the glyph's own edge.
        ring_l = ring_median(px, fill, pixel_list, width, height, RING)
        r = ratio(fill_l, fill_l if ring_l is None else ring_l)
        x0 = min(g["box"][0] for g in line["glyphs"])
        x1 = max(g["box"][2] for g in line["glyphs"])
        y0 = min(g["box"][1] for g in line["glyphs"])
        y1 = max(g["box"][3] for g in line["glyphs"])
        entry = {"box": (x0, y0, x1, y1), "glyphs": len(line["glyphs"]), "ratio": r}
        if buttons_below is not None and y0 > buttons_below * height:
            out = max(BEHIND, round(0.3 * (y1 - y0 + 1)))
            behind_l = ring_median(px, fill, pixel_list, width, height, out)
            entry["behind"] = ratio(fill_l, fill_l if behind_l is None else behind_l)
        found.append(entry)
    return sorted(found, key=lambda f: f["box"][1])


def main():
    if len(sys.argv) < 3:
        print("usage: text_contrast.py FILE MIN_LINES [MIN_RATIO] [BUTTONS_BELOW] [ONLY_ABOVE]",
              file=sys.stderr)
        return 2
    path, min_lines = sys.argv[1], int(sys.argv[2])
    min_ratio = float(sys.argv[3]) if len(sys.argv) > 3 else 4.5
    buttons_below = float(sys.argv[4]) if len(sys.argv) > 4 else None
    only_above = float(sys.argv[5]) if len(sys.argv) > 5 else None
    found = measure(path, buttons_below, only_above)
    bad = 0
    for f in found:
        ok = f["ratio"] >= min_ratio and f.get("behind", min_ratio) >= min_ratio
        bad += not ok
        x0, y0, x1, y1 = f["box"]
        behind = f" ({f['behind']:.1f}:1 on its fill)" if "behind" in f else ""
        print(f"{'ok ' if ok else 'LOW'} line at ({x0},{y0})-({x1},{y1}): {f['glyphs']} glyphs, "
              f"{f['ratio']:.1f}:1{behind}")
    height = pixels(path)[1]
    counted = sum(1 for f in found if f["box"][1] > 0.08 * height)
    if counted < min_lines:
        print(f"{path}: {counted} line(s) of text found, expected at least {min_lines}")
        return 1
    if bad:
        print(f"{path}: {bad} line(s) below {min_ratio}:1")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
