#!/usr/bin/env python3
"""Composes the application icon from the game's own art: Mirzolan (assets/tutorial/mirzolan_happy.svg, drawn by
tools/gen/gen_mirzolan.py) standing on a bevelled hex tile in the game's teal-navy and gold, on a 512 x 512 canvas.

Usage: make_icon.py MASCOT_SVG OUT_SVG. Run by the build; the PNG sizes are rendered from OUT_SVG with rsvg-convert.
"""
import math
import re
import sys

NAVY, NAVY_SHADE = "#1d3b4f", "#12283a"
TEAL = "#218c8c"
GOLD = "#f2b533"
SIZE = 512


def hex_points(cx, cy, r, squash=1.0):
    # pointy-top, as the map's tiles
    pts = []
    for i in range(6):
        a = math.radians(60 * i - 90)
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * squash * math.sin(a):.1f}")
    return " ".join(pts)


def mascot_inner(svg_text):
    m = re.search(r"<svg\b[^>]*>(.*)</svg>", svg_text, re.S)
    if not m:
        raise SystemExit("make_icon: no <svg> element in the mascot file")
    box = re.search(r'viewBox="([^"]+)"', svg_text)
    return m.group(1), box.group(1) if box else "0 0 400 400"


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as f:
        inner, box = mascot_inner(f.read())
    c = SIZE / 2
    body = [
        # the tile's bevel, then its face, a gold rim and a faint inner hex: a tile of the map seen from above
        f'<polygon points="{hex_points(c, c + 14, 238)}" fill="{NAVY_SHADE}"/>',
        f'<polygon points="{hex_points(c, c, 238)}" fill="{NAVY}"/>',
        f'<polygon points="{hex_points(c, c, 222)}" fill="none" stroke="{GOLD}" stroke-width="12"/>',
        f'<polygon points="{hex_points(c, c - 8, 190)}" fill="{TEAL}" opacity="0.35"/>',
        # Mirzolan, a little above the centre so his shadow sits on the tile
        f'<svg x="56" y="44" width="400" height="400" viewBox="{box}">{inner}</svg>',
    ]
    out = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" '
           f'viewBox="0 0 {SIZE} {SIZE}">{"".join(body)}</svg>\n')
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        f.write(out)


if __name__ == "__main__":
    main()
