#!/usr/bin/env python3
"""Generates the match map's art as SVG under assets/Assets/Art/Map.

Run by hand: tools/gen/gen_map_art.py. Re-running rewrites the files.

Tiles are squashed pointy-top hexes seen from slightly above: a top face 208 × 155 px with a 24 px bevel below it,
so that rows 0.58 world units apart close up without gaps (the map draws lower rows over upper ones). The owner
overlays carry a pattern besides their colour (stripes for the player, dots for the opponent) so that ownership
reads in grey scale and with red-green colour blindness too.
"""
import math
import pathlib

import art_items
from art_style import INK, Art, light, shade

ROOT = pathlib.Path(__file__).resolve().parents[2]
OUT = ROOT / "assets" / "Assets" / "Art" / "Map"

W, FACE, BEVEL = 208, 155, 24
H = FACE + BEVEL

SAND = "#d9d2c3"
SAND_DARK = "#a89f8c"
PLAYER = "#3d8bfd"
PLAYER_DARK = "#1f5fbf"
OPPONENT = "#e5484d"
OPPONENT_DARK = "#9e2227"
GOLD = "#f2b533"
GOLD_DARK = "#b07d12"
NAVY = "#123047"
TEAL = "#1d4e5f"


def hex_points(cx, cy, w, h):
    """A pointy-top hex w wide and h tall centred on (cx, cy), as an SVG points string."""
    hw, hh = w / 2, h / 2
    pts = [(cx, cy - hh), (cx + hw, cy - hh / 2), (cx + hw, cy + hh / 2), (cx, cy + hh), (cx - hw, cy + hh / 2),
           (cx - hw, cy - hh / 2)]
    return " ".join(f"{x:.1f},{y:.1f}" for x, y in pts)


def svg(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f"<defs>{defs}</defs>{body}</svg>\n")


def tile(face, side, pattern_defs="", pattern_fill=None, border="#ffffff", border_width=4, extra=""):
    """A tile in the house light: the top face falls from a lit tint (top left) to its colour, the bevel from the
    side colour to its shade, and a rim of light runs along the face's upper edges."""
    cx, cy = W / 2, FACE / 2
    a = Art(W, "t")
    defs = pattern_defs
    face_fill = a.vertical(light(face, 0.28), shade(face, 0.06))
    side_fill = a.vertical(side, shade(side, 0.3))
    rim = a.rim_paint()
    hw, hh = (W - 2) / 2, (FACE - 2) / 2
    upper = (f"M{cx - hw:.1f} {cy + hh / 2:.1f} L{cx - hw:.1f} {cy - hh / 2:.1f} L{cx:.1f} {cy - hh:.1f} "
             f"L{cx + hw:.1f} {cy - hh / 2:.1f}")
    body = [
        # the bevel: the same hex shifted down, darker
        f'<polygon points="{hex_points(cx, cy + BEVEL, W - 2, FACE - 2)}" fill="{side_fill}"/>',
        f'<polygon points="{hex_points(cx, cy + BEVEL, W - 2, FACE - 2)}" fill="none" stroke="{INK}" '
        f'stroke-width="2" opacity="0.35" stroke-linejoin="round"/>',
        f'<polygon points="{hex_points(cx, cy, W - 2, FACE - 2)}" fill="{face_fill}"/>',
    ]
    if pattern_fill:
        body.append(f'<polygon points="{hex_points(cx, cy, W - 14, FACE - 12)}" fill="url(#{pattern_fill})"/>')
    body.append(f'<path d="{upper}" fill="none" stroke="{rim}" stroke-width="7" stroke-linejoin="round" '
                f'opacity="0.8"/>')
    body.append(f'<polygon points="{hex_points(cx, cy, W - 10, FACE - 9)}" fill="none" stroke="{border}" '
                f'stroke-width="{border_width}" stroke-linejoin="round" opacity="0.85"/>')
    body.append(extra)
    return svg(W, H, "".join(body), defs + "".join(a.defs.values()))


def neutral():
    return tile(SAND, SAND_DARK, border="#f4efe4", border_width=3)


def player():
    defs = ('<pattern id="stripes" width="18" height="18" patternUnits="userSpaceOnUse" '
            'patternTransform="rotate(45)"><rect width="18" height="18" fill="none"/>'
            '<rect width="7" height="18" fill="#ffffff" opacity="0.28"/></pattern>')
    return tile(PLAYER, PLAYER_DARK, defs, "stripes", border="#ffffff", border_width=6)


def opponent():
    defs = ('<pattern id="dots" width="20" height="20" patternUnits="userSpaceOnUse">'
            '<circle cx="10" cy="10" r="4.5" fill="#2a0a0b" opacity="0.35"/></pattern>')
    cx, cy = W / 2, FACE / 2
    # a second, inner dark border: the opponent's tiles have a double edge
    extra = (f'<polygon points="{hex_points(cx, cy, W - 30, FACE - 26)}" fill="none" stroke="{OPPONENT_DARK}" '
             f'stroke-width="4" stroke-dasharray="10 6" stroke-linejoin="round"/>')
    return tile(OPPONENT, OPPONENT_DARK, defs, "dots", border="#2a0a0b", border_width=5, extra=extra)


def attackable():
    cx, cy = W / 2, FACE / 2
    body = (f'<polygon points="{hex_points(cx, cy, W - 8, FACE - 8)}" fill="{GOLD}" fill-opacity="0.18" '
            f'stroke="{GOLD}" stroke-width="8" stroke-dasharray="18 9" stroke-linejoin="round"/>'
            f'<polygon points="{hex_points(cx, cy, W - 26, FACE - 22)}" fill="none" stroke="#fff6d8" '
            f'stroke-width="3" opacity="0.9"/>')
    return svg(W, H, body)


def fog():
    cx, cy = W / 2, FACE / 2
    a = Art(W, "f")
    puffs = "".join(
        f'<circle cx="{cx + dx:.0f}" cy="{cy + dy:.0f}" r="{r}" fill="{a.round_body("#e8eef2", 0.4, 0.12)}" '
        f'opacity="0.6"/>'
        for dx, dy, r in [(-48, 4, 30), (-14, -18, 34), (26, -6, 32), (52, 12, 24), (0, 22, 30), (-34, 26, 22)])
    body = (f'<clipPath id="face"><polygon points="{hex_points(cx, cy, W - 6, FACE - 6)}"/></clipPath>'
            f'<g clip-path="url(#face)"><polygon points="{hex_points(cx, cy, W, FACE)}" fill="#6b7c88" '
            f'opacity="0.45"/>{puffs}</g>')
    return svg(W, H, body, "".join(a.defs.values()))


def fogged():
    """A free tile beyond the player's vision: the neutral tile with the fog already on it, drawn in one pass."""
    inner = lambda text: text[text.index("<defs>"):text.rindex("</svg>")]
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">' \
           f'{inner(neutral())}{inner(fog())}</svg>\n'


def chest():
    """The gold chest that sits on a tile: the reward chest of the menu, in gold."""
    a = Art(128, "c")
    return a.document(96, 96, art_items.chest(a, GOLD, x=8, y=26, w=80, h=60))


def castle_point():
    a = Art(120, "p")
    body = (a.shadow(62, 66, 56, 16)
            + a.ellipse(60, 62, 52, 20, "#5b5346", rim=False, fill=a.vertical("#6d6354", "#4a4338"))
            + a.ellipse(60, 56, 52, 20, "#a79c86", fill=a.round_body("#a79c86", 0.35, 0.2))
            + '<ellipse cx="60" cy="56" rx="40" ry="13" fill="none" stroke="#e2d8c3" stroke-width="3" '
              'stroke-dasharray="8 6"/>')
    return a.document(120, 90, body)


def fight():
    a = Art(128, "x")
    rays = []
    for i in range(12):
        r = math.radians(i * 30)
        r1, r2 = 30, 62 if i % 2 == 0 else 48
        x1, y1 = 64 + r1 * math.cos(r - 0.22), 64 + r1 * math.sin(r - 0.22)
        x2, y2 = 64 + r2 * math.cos(r), 64 + r2 * math.sin(r)
        x3, y3 = 64 + r1 * math.cos(r + 0.22), 64 + r1 * math.sin(r + 0.22)
        rays.append(f"M{x1:.1f} {y1:.1f} L{x2:.1f} {y2:.1f} L{x3:.1f} {y3:.1f} Z")
    sword = ('<g transform="rotate({r} 64 64)">' + a.rect(60, 22, 8, 62, "#eef2f5", rx=3, width=2.5)
             + a.rect(48, 80, 32, 8, "#5b6066", rx=3, rim=False, width=2.5)
             + a.rect(60, 88, 8, 18, "#8d5a3b", rx=2, rim=False, width=2.5) + '</g>')
    body = (a.path(" ".join(rays), OPPONENT, rim=False, width=2.5)
            + a.circle(64, 64, 34, GOLD, width=4)
            + sword.format(r=40) + sword.format(r=-40))
    return a.document(128, 128, body)


def backdrop():
    # deep teal-navy with a faint hex pattern, like every scene's background; the shape of the screen (9:16)
    defs = (f'<radialGradient id="glow" cx="50%" cy="45%" r="65%"><stop offset="0" stop-color="{TEAL}"/>'
            f'<stop offset="1" stop-color="{NAVY}"/></radialGradient>'
            '<pattern id="hex" width="60" height="104" patternUnits="userSpaceOnUse">'
            '<path d="M30 0 L60 17 L60 52 L30 69 L0 52 L0 17 Z M30 69 L30 104" fill="none" stroke="#ffffff" '
            'stroke-width="1.5" opacity="0.06"/></pattern>')
    body = ('<rect width="576" height="1024" fill="url(#glow)"/><rect width="576" height="1024" fill="url(#hex)"/>')
    return svg(576, 1024, body, defs)


def cloud():
    puffs = [(70, 80, 48), (120, 62, 58), (172, 84, 46), (112, 96, 44), (44, 100, 30), (200, 104, 28)]
    a = Art(240, "k")
    under = "".join(f'<circle cx="{x}" cy="{y + 8}" r="{r}" fill="#b8c7d1"/>' for x, y, r in puffs)
    lit = "".join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="{a.round_body("#f4f8fa", 0.5, 0.06)}"/>' for x, y, r in puffs)
    return svg(240, 150, under + lit, "".join(a.defs.values()))


FILES = {
    "cloud.svg": cloud,
    "tile_neutral.svg": neutral,
    "tile_player.svg": player,
    "tile_opponent.svg": opponent,
    "tile_attackable.svg": attackable,
    "tile_fog.svg": fog,
    "tile_fogged.svg": fogged,
    "chest.svg": chest,
    "castle_point.svg": castle_point,
    "fight.svg": fight,
    "backdrop.svg": backdrop,
}


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, make in FILES.items():
        (OUT / name).write_text(make(), encoding="utf-8")
    print(f"wrote {len(FILES)} files to {OUT}")


if __name__ == "__main__":
    main()
