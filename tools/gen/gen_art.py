#!/usr/bin/env python3
"""Generates the game's art (small SVG files) and item descriptors (.asset) under assets/Assets.

Run by hand: tools/gen/gen_art.py. The product ids come from assets/catalogue/catalogue.json, the file the stand-in
backend reads too, so every id the backend can send gets a descriptor. Re-running rewrites the generated files.
"""
import json
import math
import pathlib
import subprocess
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
ASSETS = ROOT / "assets"
ART = ASSETS / "Assets" / "Art"
DATA = ASSETS / "Assets" / "GameData"

FOLDERS = {"flag": "Flags", "flag_base": "FlagBases", "castle": "Castles", "sticker": "Stickers",
           "gold": "Gold", "ruby": "Ruby", "background": "Backgrounds"}
KINDS = {"flag": "FlagSO", "flag_base": "FlagBaseSO", "castle": "CastleSO", "sticker": "StickerSO",
         "gold": "GoldSO", "ruby": "RubySO", "background": "BackgroundSO"}
PALETTE = ["#2f80ed", "#eb5757", "#27ae60", "#f2c94c", "#9b51e0", "#f2994a", "#56ccf2", "#6fcf97", "#bb6bd9",
           "#e0e0e0", "#219653", "#2d9cdb"]
RARITY_COLOURS = {"none": "#9e9e9e", "base": "#78909c", "good": "#43a047", "rare": "#1e88e5", "epic": "#8e24aa"}
TEXT_STICKERS = ["سلام", "آفرین", "خیلی خوب", "ای وای", "بازم بازی؟", "خداحافظ", "عجله کن", "ممنون"]


def write(path, text):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text, encoding="utf-8")


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f"{body}</svg>\n")


def number_of(pid):
    digits = "".join(c for c in pid if c.isdigit())
    return int(digits) if digits else sum(map(ord, pid))


def colour(pid, shift=0):
    return PALETTE[(number_of(pid) + shift) % len(PALETTE)]


def key(path):
    return path.relative_to(ASSETS).as_posix()


def node(name, sprite=None, size=None, children=None, **extra):
    n = {"name": name}
    if sprite:
        n["sprite"] = sprite
    if size:
        n["size"] = size
    n.update(extra)
    if children:
        n["children"] = children
    return n


def descriptor(kind, name, fields):
    d = {"kind": kind, "name": name}
    d.update(fields)
    return json.dumps(d, ensure_ascii=False, indent=2) + "\n"


# --- Pictures

def emblem(i, cx, cy, r, fill):
    shape = i % 4
    if shape == 0:
        return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}"/>'
    if shape == 1:
        pts = []
        for k in range(10):
            a = -math.pi / 2 + k * math.pi / 5
            rr = r if k % 2 == 0 else r * 0.45
            pts.append(f"{cx + rr * math.cos(a):.1f},{cy + rr * math.sin(a):.1f}")
        return f'<polygon points="{" ".join(pts)}" fill="{fill}"/>'
    if shape == 2:
        return f'<polygon points="{cx},{cy - r} {cx + r},{cy} {cx},{cy + r} {cx - r},{cy}" fill="{fill}"/>'
    return f'<polygon points="{cx},{cy - r} {cx + r},{cy + r * 0.8} {cx - r},{cy + r * 0.8}" fill="{fill}"/>'


# Items whose names say their colour or look get it; the others take a palette colour by their number.
NAMED_COLOURS = {"flag_1": "#3d8bfd", "flag_2": "#e5484d", "flag_3": "#27ae60", "flag_4": "#f2b533",
                 "flag_5": "#9b51e0", "flag_6": "#f2994a",
                 "flagbase_1": "#8d6e63", "flagbase_2": "#9e9e9e", "flagbase_3": "#f2b533", "flagbase_4": "#9ad9ea",
                 "castle_1": "#c9c0ae", "castle_2": "#c0674a", "castle_3": "#7d8a96", "castle_4": "#8fd3f4"}
NAMED_EMBLEMS = {"flag_6": 1}  # the star flag carries a star


def flag_svg(pid):
    c = NAMED_COLOURS.get(pid, colour(pid))
    body = ('<rect x="18" y="8" width="8" height="148" rx="3" fill="#6d4c41"/>'
            f'<path d="M26 14 C56 4 80 28 116 16 L116 84 C80 96 56 72 26 82 Z" fill="{c}" stroke="#263238" '
            'stroke-width="3"/>' + emblem(NAMED_EMBLEMS.get(pid, number_of(pid)), 70, 48, 16, "#ffffff"))
    return svg(128, 160, body)


def flagbase_svg(pid):
    c = NAMED_COLOURS.get(pid, colour(pid, 3))
    body = (f'<path d="M24 20 L104 20 L120 60 L8 60 Z" fill="{c}" stroke="#263238" stroke-width="3"/>'
            f'<rect x="40" y="6" width="48" height="16" rx="4" fill="{c}" stroke="#263238" stroke-width="3"/>')
    return svg(128, 64, body)


def castle_svg(pid):
    c = NAMED_COLOURS.get(pid, colour(pid, 5))
    n = number_of(pid)
    teeth = "".join(f'<rect x="{14 + k * 24}" y="36" width="14" height="14" fill="{c}"/>' for k in range(6))
    flag = f'<path d="M80 8 L80 36 M80 8 L100 14 L80 20" stroke="#263238" stroke-width="3" fill="{colour(pid)}"/>'
    body = (teeth + f'<rect x="14" y="50" width="132" height="96" fill="{c}" stroke="#263238" stroke-width="3"/>'
            f'<rect x="62" y="96" width="36" height="50" rx="18" fill="#3e2723"/>'
            f'<rect x="30" y="70" width="16" height="20" fill="#fff59d"/><rect x="114" y="70" width="16" '
            f'height="20" fill="#fff59d"/>' + (flag if n % 2 else ""))
    return svg(160, 160, body)


def sticker_frame(pid, frame):
    c = colour(pid, 7)
    n = number_of(pid)
    blink = frame == 2
    eyes = ('<rect x="40" y="50" width="14" height="4" fill="#263238"/><rect x="74" y="50" width="14" height="4" '
            'fill="#263238"/>') if blink else ('<circle cx="47" cy="52" r="7" fill="#263238"/>'
                                               '<circle cx="81" cy="52" r="7" fill="#263238"/>')
    mouths = ['<path d="M40 80 Q64 104 88 80" stroke="#263238" stroke-width="5" fill="none"/>',
              '<circle cx="64" cy="86" r="10" fill="#263238"/>',
              '<path d="M40 92 Q64 72 88 92" stroke="#263238" stroke-width="5" fill="none"/>',
              '<path d="M42 86 L86 86" stroke="#263238" stroke-width="5"/>']
    dy = [0, -4, 0, 3][frame]
    body = (f'<g transform="translate(0 {dy})"><circle cx="64" cy="64" r="52" fill="{c}" stroke="#263238" '
            f'stroke-width="4"/>{eyes}{mouths[n % len(mouths)]}</g>')
    return svg(128, 128, body)


def text_paths_tool(workdir):
    """Builds text_paths.cpp (shaped Persian text as outlines), so the pictures need no font at run time."""
    exe = pathlib.Path(workdir) / "text_paths"
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "raqm", "freetype2", "fontconfig"], check=True,
                           capture_output=True, text=True).stdout.split()
    subprocess.run(["g++", "-std=c++20", "-O2", str(pathlib.Path(__file__).with_name("text_paths.cpp")), "-o",
                    str(exe)] + flags, check=True)
    return exe


def text_sticker_svg(tool, text):
    out = subprocess.run([str(tool), "Noto Sans Arabic:bold", "26", text], check=True, capture_output=True,
                         text=True).stdout.split("\n", 1)
    width = float(out[0].split()[0])
    x = 104 - width / 2
    body = ('<path d="M12 12 H180 Q196 12 196 28 V76 Q196 92 180 92 H70 L44 112 L50 92 H28 Q12 92 12 76 V28 '
            'Q12 12 28 12 Z" fill="#ffffff" stroke="#37474f" stroke-width="4"/>'
            f'<path transform="translate({x:.2f} 62)" d="{out[1].strip()}" fill="#263238"/>')
    return svg(208, 120, body)


def gold_svg(pid, quantity):
    coins = max(1, min(6, int(math.log10(max(quantity, 1))) + 1))
    body = "".join(f'<ellipse cx="64" cy="{104 - k * 14}" rx="40" ry="14" fill="#f2c94c" stroke="#b7791f" '
                   f'stroke-width="3"/>' for k in range(coins))
    return svg(128, 128, body)


def ruby_svg(pid, quantity):
    size = 30 + min(20, int(math.log10(max(quantity, 1)) * 8))
    cx, cy = 64, 64
    body = (f'<polygon points="{cx - size},{cy - size // 3} {cx - size // 2},{cy - size} {cx + size // 2},'
            f'{cy - size} {cx + size},{cy - size // 3} {cx},{cy + size}" fill="#c31e5b" stroke="#7d0f38" '
            f'stroke-width="4"/><polygon points="{cx - size // 2},{cy - size // 3} {cx + size // 2},'
            f'{cy - size // 3} {cx},{cy + size}" fill="#f27aa6"/>')
    return svg(128, 128, body)


# The pack colours match the pack frames the menu draws (ui/theme/menu_art.cpp): fill, shade, light.
PACK_COLOURS = {"blue": ("#3d8bfd", "#2559a8", "#8dbcff"), "purple": ("#7c4dbb", "#523080", "#b18ae6"),
                "green": ("#2ea058", "#1d6c3b", "#7fd39d"), "gold": ("#f2b533", "#b9801a", "#ffd97a")}
# Collection banners: two shades of a theme colour behind the title plate the shop lays over the middle.
BANNER_COLOURS = {"special": ("#d95940", "#a83a26"), "cosmetics": ("#218c8c", "#16625f"),
                  "currency": ("#c9891c", "#8f5c0e")}
BANNER_W, BANNER_H = 952, 228


def gift_box(fill, shade, light, ribbon):
    """A wrapped gift box with a bow, 240 x 240, flat with soft shading."""
    return (f'<ellipse cx="120" cy="214" rx="92" ry="14" fill="#000000" opacity="0.18"/>'
            f'<rect x="40" y="104" width="160" height="106" rx="12" fill="{fill}" stroke="{shade}" stroke-width="6"/>'
            f'<rect x="40" y="104" width="56" height="106" rx="12" fill="{light}" opacity="0.35"/>'
            f'<rect x="28" y="80" width="184" height="40" rx="12" fill="{light}" stroke="{shade}" stroke-width="6"/>'
            f'<rect x="106" y="80" width="28" height="130" fill="{ribbon}" stroke="{shade}" stroke-width="4"/>'
            f'<path d="M120 80 C96 40 56 44 66 70 C72 84 100 84 120 80 Z" fill="{ribbon}" stroke="{shade}" '
            f'stroke-width="5"/>'
            f'<path d="M120 80 C144 40 184 44 174 70 C168 84 140 84 120 80 Z" fill="{ribbon}" stroke="{shade}" '
            f'stroke-width="5"/>'
            f'<circle cx="120" cy="80" r="12" fill="{ribbon}" stroke="{shade}" stroke-width="5"/>'
            '<path d="M196 30 L201 44 L215 49 L201 54 L196 68 L191 54 L177 49 L191 44 Z" fill="#ffffff" '
            'opacity="0.9"/>'
            '<path d="M40 40 L43 48 L51 51 L43 54 L40 62 L37 54 L29 51 L37 48 Z" fill="#ffffff" opacity="0.75"/>')


def star(cx, cy, r, fill, opacity=1.0):
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        rr = r if k % 2 == 0 else r * 0.45
        pts.append(f"{cx + rr * math.cos(a):.1f},{cy + rr * math.sin(a):.1f}")
    return f'<polygon points="{" ".join(pts)}" fill="{fill}" opacity="{opacity}"/>'


def coin(cx, cy, r):
    return (f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="#f2b533" stroke="#8f5c0e" stroke-width="5"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{r * 0.62:.1f}" fill="none" stroke="#ffd97a" stroke-width="5"/>')


def gem(cx, cy, r):
    return (f'<polygon points="{cx - r},{cy - r * 0.35:.1f} {cx - r * 0.5:.1f},{cy - r} {cx + r * 0.5:.1f},{cy - r} '
            f'{cx + r},{cy - r * 0.35:.1f} {cx},{cy + r}" fill="#d6336c" stroke="#7a1238" stroke-width="5"/>'
            f'<polygon points="{cx - r * 0.5:.1f},{cy - r * 0.35:.1f} {cx + r * 0.5:.1f},{cy - r * 0.35:.1f} '
            f'{cx},{cy + r}" fill="#f783ac"/>')


def pennant(x, y, fill):
    return (f'<rect x="{x}" y="{y}" width="9" height="130" rx="4" fill="#6d4c41"/>'
            f'<path d="M{x + 9} {y + 6} C{x + 40} {y - 6} {x + 64} {y + 22} {x + 100} {y + 8} L{x + 100} {y + 74} '
            f'C{x + 64} {y + 88} {x + 40} {y + 60} {x + 9} {y + 72} Z" fill="{fill}" stroke="#263238" '
            f'stroke-width="4"/>' + star(x + 54, y + 40, 16, "#ffffff"))


def banner_svg(word):
    top, bottom = BANNER_COLOURS.get(word, ("#218c8c", "#16625f"))
    w, h = BANNER_W, BANNER_H
    rays = "".join(f'<path d="M{w / 2} {h / 2} L{w / 2 + 900 * math.cos(a):.0f} {h / 2 + 900 * math.sin(a):.0f} '
                   f'L{w / 2 + 900 * math.cos(a + 0.12):.0f} {h / 2 + 900 * math.sin(a + 0.12):.0f} Z" '
                   f'fill="#ffffff" opacity="0.07"/>' for a in (k * math.pi / 9 for k in range(18)))
    if word == "special":
        left = gift_box("#3d8bfd", "#2559a8", "#8dbcff", "#f2b533")
        right = gift_box("#f2b533", "#b9801a", "#ffd97a", "#d95940")
    elif word == "cosmetics":
        left, right = pennant(70, 50, "#e5484d"), pennant(70, 50, "#3d8bfd")
    else:
        left = coin(80, 150, 44) + coin(140, 120, 44) + coin(96, 84, 40)
        right = gem(120, 110, 60) + gem(60, 160, 34)
    body = (f'<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{top}"/>'
            f'<stop offset="1" stop-color="{bottom}"/></linearGradient>'
            f'<clipPath id="c"><rect x="0" y="0" width="{w}" height="{h}" rx="24"/></clipPath></defs>'
            f'<g clip-path="url(#c)"><rect x="0" y="0" width="{w}" height="{h}" fill="url(#g)"/>{rays}'
            f'<rect x="0" y="0" width="{w}" height="{h * 0.45:.0f}" fill="#ffffff" opacity="0.08"/></g>'
            + star(250, 50, 14, "#ffffff", 0.8) + star(700, 180, 12, "#ffffff", 0.7) + star(300, 190, 9, "#ffffff", 0.6)
            + f'<g transform="translate(24 0) scale(0.95)">{left}</g>'
            + f'<g transform="translate({w - 252} 0) scale(0.95)">{right}</g>')
    return svg(w, h, body)


def background_svg(pid):
    """Pack backgrounds ("background_pack_<colour>") are a gift box in the pack's colour; collection backgrounds
    are a wide banner."""
    word = pid.removeprefix("background_")
    if word.startswith("pack_"):
        fill, shade, light = PACK_COLOURS.get(word.removeprefix("pack_"), ("#218c8c", "#16625f", "#7fd3d3"))
        ribbon = "#d95940" if fill == "#f2b533" else "#f2b533"
        return svg(240, 240, gift_box(fill, shade, light, ribbon))
    return banner_svg(word)


RARITY_STARS = {"none": 0, "base": 1, "good": 2, "rare": 3, "epic": 3}


def rarity_svg(word):
    """A round badge in the rarity's colour with one to three stars (epic adds a gold ring), so the grade reads
    without its colour too."""
    c = RARITY_COLOURS[word]
    ring = "#f2b533" if word == "epic" else "#ffffff"
    stars = RARITY_STARS[word]
    places = {0: [], 1: [(80, 82, 40)], 2: [(56, 84, 28), (104, 84, 28)],
              3: [(80, 62, 26), (48, 104, 24), (112, 104, 24)]}[stars]
    body = (f'<circle cx="80" cy="86" r="70" fill="#000000" opacity="0.18"/>'
            f'<circle cx="80" cy="80" r="70" fill="{c}" stroke="{ring}" stroke-width="10"/>'
            f'<path d="M22 62 A60 60 0 0 1 138 62" fill="none" stroke="#ffffff" stroke-width="8" opacity="0.3"/>'
            + "".join(star(x, y, r, "#ffffff") for x, y, r in places))
    if not stars:
        body += '<rect x="50" y="72" width="60" height="16" rx="8" fill="#ffffff" opacity="0.8"/>'
    return svg(160, 160, body)


def reward_svg(word):
    c = RARITY_COLOURS[word]
    return svg(128, 128, f'<rect x="16" y="52" width="96" height="60" rx="6" fill="{c}" stroke="#263238" '
                         f'stroke-width="4"/><path d="M16 52 Q64 8 112 52 Z" fill="{c}" stroke="#263238" '
                         f'stroke-width="4"/><rect x="56" y="60" width="16" height="20" fill="#f2c94c"/>')


TOPIC_GLYPHS = {
    "Math": '<path d="M44 64 H84 M64 44 V84" stroke="#fff" stroke-width="8"/>',
    "General": '<circle cx="64" cy="64" r="10" fill="#fff"/><circle cx="64" cy="64" r="24" fill="none" '
               'stroke="#fff" stroke-width="6"/>',
    "Technology": '<rect x="44" y="44" width="40" height="40" rx="4" fill="none" stroke="#fff" stroke-width="6"/>'
                  '<path d="M54 36 V44 M74 36 V44 M54 84 V92 M74 84 V92" stroke="#fff" stroke-width="5"/>',
    "Science": '<ellipse cx="64" cy="64" rx="30" ry="11" fill="none" stroke="#fff" stroke-width="5"/>'
               '<ellipse cx="64" cy="64" rx="11" ry="30" fill="none" stroke="#fff" stroke-width="5"/>',
    "VideoGames": '<rect x="36" y="50" width="56" height="30" rx="14" fill="#fff"/>',
    "Cooking": '<path d="M40 60 H88 V80 Q88 90 78 90 H50 Q40 90 40 80 Z" fill="#fff"/>',
    "History": '<path d="M40 88 H88 M46 50 V86 M64 50 V86 M82 50 V86 M40 48 L64 36 L88 48 Z" stroke="#fff" '
               'stroke-width="6" fill="#fff"/>',
    "Geography": '<circle cx="64" cy="64" r="26" fill="none" stroke="#fff" stroke-width="5"/><path d="M38 64 H90 '
                 'M64 38 Q48 64 64 90 Q80 64 64 38" stroke="#fff" stroke-width="4" fill="none"/>',
    "CinemaTV": '<rect x="38" y="44" width="52" height="36" rx="4" fill="#fff"/><path d="M56 90 H72" '
                'stroke="#fff" stroke-width="6"/>',
    "English": '<path d="M46 44 H66 M46 44 V84 H66 M46 64 H62 M74 84 V44 L90 84 V44" stroke="#fff" '
               'stroke-width="5" fill="none"/>',
    "ArtAndCulture": '<ellipse cx="64" cy="64" rx="28" ry="22" fill="#fff"/><circle cx="54" cy="58" r="4" '
                     'fill="#e53935"/><circle cx="68" cy="54" r="4" fill="#1e88e5"/>',
    "Sports": '<circle cx="64" cy="64" r="26" fill="#fff"/><polygon points="64,52 75,60 71,73 57,73 53,60" '
              'fill="#263238"/>',
    "Religious": '<path d="M40 88 H88 V64 Q64 30 40 64 Z" fill="#fff"/>',
    "Music": '<path d="M56 84 V44 L84 38 V76" stroke="#fff" stroke-width="5" fill="none"/><circle cx="50" '
             'cy="84" r="8" fill="#fff"/><circle cx="78" cy="78" r="8" fill="#fff"/>',
}
TOPIC_COLOURS = ["#1e88e5", "#43a047", "#8e24aa", "#00897b", "#f4511e", "#6d4c41", "#3949ab", "#039be5",
                 "#d81b60", "#c0ca33", "#fb8c00", "#5e35b1", "#00acc1", "#7cb342"]


def topic_svg(index, english):
    return svg(128, 128, f'<circle cx="64" cy="64" r="58" fill="{TOPIC_COLOURS[index % len(TOPIC_COLOURS)]}"/>'
                         + TOPIC_GLYPHS[english])


def difficulty_svg(level):
    stars = []
    for k in range(level):
        cx = 64 + (k - (level - 1) / 2) * 36
        pts = []
        for j in range(10):
            a = -math.pi / 2 + j * math.pi / 5
            r = 16 if j % 2 == 0 else 7
            pts.append(f"{cx + r * math.cos(a):.1f},{64 + r * math.sin(a):.1f}")
        stars.append(f'<polygon points="{" ".join(pts)}" fill="#fbc02d" stroke="#8d6e00" stroke-width="2"/>')
    return svg(128, 128, "".join(stars))


# --- Topics: the stored words of the topic table, plus the spellings with spaces and joiners that questions use.
TOPICS = [
    ("ریاضی", "Math"), ("عمومی", "General"), ("فناوریوتکنولوژی", "Technology"), ("فناوری و تکنولوژی", "Technology"),
    ("علمی", "Science"), ("بازیهایویدئویی", "VideoGames"), ("بازیهایویدیویی", "VideoGames"),
    ("بازی‌های ویدئویی", "VideoGames"), ("بازی های ویدئویی", "VideoGames"), ("بازی‌های ویدیویی", "VideoGames"),
    ("آشپزی", "Cooking"), ("تاریخی", "History"), ("تاریخ", "History"), ("جغرافیا", "Geography"),
    ("جغرافیایی", "Geography"), ("سینماوتلویزیون", "CinemaTV"), ("سینماوتلوزیون", "CinemaTV"),
    ("سینما و تلویزیون", "CinemaTV"), ("زبانانگلیسی", "English"), ("زبان انگلیسی", "English"),
    ("فرهنگوهنر", "ArtAndCulture"), ("فرهنگ و هنر", "ArtAndCulture"), ("ورزشی", "Sports"), ("مذهبی", "Religious"),
    ("موسیقی", "Music"),
]


def main():
    catalogue = json.loads((ASSETS / "catalogue" / "catalogue.json").read_text(encoding="utf-8"))
    items = {item["public_id"]: item for item in catalogue["items"]}
    # Bundle and collection pictures are asked for as "background_" + their background or id.
    for collection in catalogue.get("collections", []):
        bid = "background_" + collection["public_id"]
        items.setdefault(bid, {"public_id": bid, "category": "background"})
        for pack in collection.get("packs", []):
            bid = "background_" + pack["background"]
            items.setdefault(bid, {"public_id": bid, "category": "background"})

    for pid, item in sorted(items.items()):
        cat = item["category"]
        folder, kind = FOLDERS[cat], KINDS[cat]
        art = ART / folder
        fields = {}
        if cat == "flag":
            icon = art / f"{pid}.svg"
            write(icon, flag_svg(pid))
            fields = {"Icon": key(icon), "Template": node(pid, key(icon), [160, 200]),
                      "ShopTemplate": node(pid + "_shop", key(icon), [240, 300])}
        elif cat == "flag_base":
            icon = art / f"{pid}.svg"
            write(icon, flagbase_svg(pid))
            fields = {"Icon": key(icon), "Template": node(pid, key(icon), [200, 100]),
                      "ShopTemplate": node(pid + "_shop", key(icon), [260, 130])}
        elif cat == "castle":
            icon = art / f"{pid}.svg"
            write(icon, castle_svg(pid))
            fields = {"Icon": key(icon), "Template": node(pid, key(icon), [180, 180]),
                      "ShopTemplate": node(pid + "_shop", key(icon), [260, 260])}
        elif cat == "sticker":
            frames = []
            for f in range(4):
                frame = art / f"{pid}_{f}.svg"
                write(frame, sticker_frame(pid, f))
                frames.append(key(frame))
            anim = {"frames": frames, "frameRate": 8, "loop": True}
            fields = {"Icon": frames[0], "StickerTemplate": node(pid, frames[0], [220, 220], **anim),
                      "ShopTemplate": node(pid + "_shop", frames[0], [200, 200],
                                           children=[node("Animation", frames[0], [200, 200], loop=False,
                                                          frames=frames, frameRate=8)])}
        elif cat == "gold":
            icon = art / f"{pid}.svg"
            write(icon, gold_svg(pid, item.get("quantity", 1)))
            fields = {"Icon": key(icon), "GoldTemplate": node(pid, key(icon), [120, 120]),
                      "ShopTemplate": node(pid + "_shop", key(icon), [200, 200])}
        elif cat == "ruby":
            icon = art / f"{pid}.svg"
            write(icon, ruby_svg(pid, item.get("quantity", 1)))
            fields = {"Icon": key(icon), "RubyTemplate": node(pid, key(icon), [120, 120]),
                      "ShopTemplate": node(pid + "_shop", key(icon), [200, 200])}
        elif cat == "background":
            bg = art / f"{pid}.svg"
            write(bg, background_svg(pid))
            fields = {"Bg": key(bg)}
        write(DATA / folder / f"{pid}.asset", descriptor(kind, pid, fields))

    workdir = tempfile.TemporaryDirectory()
    tool = text_paths_tool(workdir.name)
    for n, text in enumerate(TEXT_STICKERS, start=1):
        pid = f"text_sticker_{n}"
        icon = ART / "TextStickers" / f"{pid}.svg"
        write(icon, text_sticker_svg(tool, text))
        fields = {"Icon": key(icon), "StickerTemplate": node(pid, key(icon), [260, 150], text=text),
                  "ShopTemplate": node(pid + "_shop", key(icon), [208, 120])}
        write(DATA / "Stickers" / f"{pid}.asset", descriptor("StickerSO", pid, fields))

    for word in RARITY_COLOURS:
        write(ART / "Rarity" / f"{word}.svg", rarity_svg(word))
    for word in ("base", "good", "rare"):
        write(ART / "Rewards" / f"{word}.svg", reward_svg(word))

    english = []
    for _, e in TOPICS:
        if e not in english:
            english.append(e)
    for i, e in enumerate(english):
        write(ART / "Topics" / f"{e}.svg", topic_svg(i, e))
    for level in (1, 2, 3):
        write(ART / "Difficulty" / f"{level}.svg", difficulty_svg(level))
    icon_items = [{"id": word, "icon": f"Assets/Art/Topics/{e}.svg"} for word, e in TOPICS]
    icon_items += [{"id": str(level), "icon": f"Assets/Art/Difficulty/{level}.svg"} for level in (1, 2, 3)]
    write(DATA / "Icons" / "tile_icons.asset", descriptor("IconList", "tile_icons", {"items": icon_items}))
    print(f"{len(items)} catalogue items, {len(TEXT_STICKERS)} text stickers, {len(icon_items)} tile icons")


if __name__ == "__main__":
    main()
