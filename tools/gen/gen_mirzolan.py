#!/usr/bin/env python3
"""Draws the mascot Mirzolan in each of his moods as SVG under assets/tutorial/ (mirzolan_<mood>.svg).

Mirzolan is a round, friendly scholar of the map: a sand-coloured face under a teal cap with a gold tassel, a
coral scarf and a small hex badge. Drawn in the house style of art_style.py (light from the top left, gradient
bodies, an ink outline, a soft shadow), readable at 96 px. Re-running rewrites
the files. Run by hand: tools/gen/gen_mirzolan.py
"""
import pathlib

from art_style import Art

ROOT = pathlib.Path(__file__).resolve().parents[2]
OUT = ROOT / "assets" / "tutorial"

SKIN, SKIN_SHADE = "#f2c49b", "#e0a77c"
CAP, CAP_SHADE = "#218c8c", "#176b6b"
SCARF, SCARF_SHADE = "#d95940", "#b8432d"
GOLD = "#f2b533"
INK = "#29241f"
BODY, BODY_SHADE = "#3d8bfd", "#2c6fd6"
W = H = 400


def arm(x1, y1, x2, y2):
    return (f'<path d="M{x1} {y1} L{x2} {y2}" stroke="{BODY_SHADE}" stroke-width="34" stroke-linecap="round"/>'
            f'<circle cx="{x2}" cy="{y2}" r="24" fill="{SKIN}"/>')


def base(face, arms="", extra=""):
    body = (f'<ellipse cx="200" cy="380" rx="120" ry="22" fill="#000" opacity="0.18"/>'
            f'<path d="M95 380 Q100 270 200 262 Q300 270 305 380 Z" fill="{BODY}"/>'
            f'<path d="M200 262 Q300 270 305 380 L250 380 Q250 300 200 262 Z" fill="{BODY_SHADE}"/>'
            f'<polygon points="200,300 222,313 222,339 200,352 178,339 178,313" fill="{GOLD}" stroke="#fff" '
            f'stroke-width="4"/>')
    head = (f'<circle cx="200" cy="175" r="105" fill="{SKIN}"/>'
            f'<path d="M200 70 A105 105 0 0 1 200 280 A90 105 0 0 0 200 70 Z" fill="{SKIN_SHADE}" opacity="0.6"/>'
            f'<path d="M92 150 Q95 55 200 52 Q305 55 308 150 Q200 118 92 150 Z" fill="{CAP}"/>'
            f'<path d="M200 52 Q305 55 308 150 Q260 132 220 128 Q250 90 200 52 Z" fill="{CAP_SHADE}"/>'
            f'<path d="M200 52 Q240 40 262 78" stroke="{GOLD}" stroke-width="8" fill="none" stroke-linecap="round"/>'
            f'<circle cx="264" cy="86" r="13" fill="{GOLD}"/>'
            f'<path d="M118 262 Q200 300 282 262 L290 285 Q200 325 110 285 Z" fill="{SCARF}"/>'
            f'<path d="M240 278 L262 340 L238 336 L226 284 Z" fill="{SCARF_SHADE}"/>'
            f'<circle cx="135" cy="205" r="16" fill="{SCARF}" opacity="0.35"/>'
            f'<circle cx="265" cy="205" r="16" fill="{SCARF}" opacity="0.35"/>')
    outline = (f'<path d="M95 380 Q100 270 200 262 Q300 270 305 380 Z" fill="none" stroke="{INK}" stroke-width="6" '
               f'stroke-linejoin="round"/>')
    head_outline = (f'<circle cx="200" cy="175" r="105" fill="none" stroke="{INK}" stroke-width="6"/>'
                    f'<path d="M92 150 Q95 55 200 52 Q305 55 308 150 Q200 118 92 150 Z" fill="none" stroke="{INK}" '
                    f'stroke-width="6" stroke-linejoin="round"/>')
    tassel = head.index('<path d="M200 52 Q240 40')
    return lit(body + outline + arms, head[:tassel] + head_outline + head[tassel:], face, extra)


def lit(body, head, face, extra):
    """Gives the flat colours their light: each main colour becomes a gradient lit from the top left, and the head
    gets a rim of light on its lit side."""
    a = Art(W, "m")
    for colour in (SKIN, CAP, SCARF, BODY, GOLD):
        fill = a.round_body(colour, 0.35, 0.18) if colour == SKIN else a.body(colour, 0.3, 0.22)
        body, head, extra = (part.replace(f'fill="{colour}"', f'fill="{fill}"') for part in (body, head, extra))
    rim = (f'<path d="M118 110 A105 105 0 0 1 200 70" fill="none" stroke="#ffffff" stroke-width="9" opacity="0.45" '
           f'stroke-linecap="round"/>')
    return a.document(W, H, body + head + rim + face + extra)


def eyes(dy=0, r=13, look=0):
    return (f'<ellipse cx="{162 + look}" cy="{178 + dy}" rx="{r}" ry="{r + 3}" fill="{INK}"/>'
            f'<ellipse cx="{238 + look}" cy="{178 + dy}" rx="{r}" ry="{r + 3}" fill="{INK}"/>'
            f'<circle cx="{166 + look}" cy="{172 + dy}" r="4" fill="#fff"/>'
            f'<circle cx="{242 + look}" cy="{172 + dy}" r="4" fill="#fff"/>')


def brows(left_y, right_y, tilt=0):
    return (f'<path d="M142 {left_y + tilt} Q162 {left_y - 10} 182 {left_y - tilt}" stroke="{INK}" '
            f'stroke-width="7" fill="none" stroke-linecap="round"/>'
            f'<path d="M218 {right_y - tilt} Q238 {right_y - 10} 258 {right_y + tilt}" stroke="{INK}" '
            f'stroke-width="7" fill="none" stroke-linecap="round"/>')


def moods():
    smile = f'<path d="M160 222 Q200 258 240 222" stroke="{INK}" stroke-width="8" fill="none" stroke-linecap="round"/>'
    grin = (f'<path d="M158 218 Q200 272 242 218 Z" fill="{INK}"/>'
            f'<path d="M176 240 Q200 256 224 240 Q200 248 176 240 Z" fill="{SCARF}"/>')
    yield "happy", base(eyes() + brows(150, 150) + smile, arm(120, 300, 85, 345) + arm(280, 300, 315, 345))
    think_mouth = f'<path d="M175 232 Q195 224 225 230" stroke="{INK}" stroke-width="7" fill="none" stroke-linecap="round"/>'
    question = (f'<path d="M318 70 Q318 40 345 40 Q372 40 372 66 Q372 86 350 94 L350 112" stroke="{GOLD}" '
                f'stroke-width="12" fill="none" stroke-linecap="round"/><circle cx="350" cy="134" r="8" fill="{GOLD}"/>')
    yield "thinking", base(eyes(look=12, r=11) + brows(146, 154, 4) + think_mouth,
                           arm(280, 300, 250, 245) + arm(120, 300, 85, 345), question)
    point_arm = (f'<path d="M110 300 L40 235" stroke="{BODY_SHADE}" stroke-width="34" stroke-linecap="round"/>'
                 f'<circle cx="38" cy="232" r="24" fill="{SKIN}"/>'
                 f'<path d="M30 222 L6 198" stroke="{SKIN}" stroke-width="14" stroke-linecap="round"/>')
    yield "pointing", base(eyes(look=-12) + brows(148, 148) + smile, point_arm + arm(280, 300, 315, 345))
    o_mouth = f'<ellipse cx="200" cy="236" rx="20" ry="26" fill="{INK}"/>'
    marks = (f'<path d="M330 60 L322 120" stroke="{GOLD}" stroke-width="12" stroke-linecap="round"/>'
             f'<circle cx="319" cy="142" r="7" fill="{GOLD}"/>'
             f'<path d="M66 70 L74 120" stroke="{GOLD}" stroke-width="12" stroke-linecap="round"/>'
             f'<circle cx="77" cy="142" r="7" fill="{GOLD}"/>')
    yield "surprised", base(eyes(dy=-4, r=15) + brows(136, 136) + o_mouth,
                            arm(120, 300, 70, 270) + arm(280, 300, 330, 270), marks)
    stars = "".join(f'<polygon points="{x},{y - 14} {x + 5},{y - 4} {x + 15},{y - 4} {x + 7},{y + 3} {x + 10},{y + 14} '
                    f'{x},{y + 7} {x - 10},{y + 14} {x - 7},{y + 3} {x - 15},{y - 4} {x - 5},{y - 4}" fill="{GOLD}"/>'
                    for x, y in ((60, 90), (345, 70), (330, 170)))
    yield "cheering", base(eyes(dy=2, r=12) + brows(144, 144) + grin,
                           arm(118, 295, 70, 200) + arm(282, 295, 330, 200), stars)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for mood, text in moods():
        (OUT / f"mirzolan_{mood}.svg").write_text(text, encoding="utf-8")
        print(f"wrote assets/tutorial/mirzolan_{mood}.svg")


if __name__ == "__main__":
    main()
