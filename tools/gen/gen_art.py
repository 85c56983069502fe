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

import art_items as pic
from art_style import Art

ROOT = pathlib.Path(__file__).resolve().parents[2]
ASSETS = ROOT / "assets"
ART = ASSETS / "Assets" / "Art"
DATA = ASSETS / "Assets" / "GameData"

FOLDERS = {"flag": "Flags", "flag_base": "FlagBases", "castle": "Castles", "sticker": "Stickers",
           "gold": "Gold", "ruby": "Ruby", "background": "Backgrounds"}
KINDS = {"flag": "FlagSO", "flag_base": "FlagBaseSO", "castle": "CastleSO", "sticker": "StickerSO",
         "gold": "GoldSO", "ruby": "RubySO", "background": "BackgroundSO"}
TEXT_STICKERS = ["سلام", "آفرین", "خیلی خوب", "ای وای", "بازم بازی؟", "خداحافظ", "عجله کن", "ممنون"]


def write(path, text):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text, encoding="utf-8")


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f"{body}</svg>\n")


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


# --- Pictures: the catalogue's items are drawn in art_items.py; here are the text stickers and the shop's banners.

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
    a = Art(128)
    return a.document(208, 120, pic.text_bubble(
        a, f'<path transform="translate({x:.2f} 62)" d="{out[1].strip()}" fill="#29241f"/>'))


# The pack colours match the pack frames the menu draws (ui/theme/menu_art.cpp).
PACK_COLOURS = {"blue": "#3d8bfd", "purple": "#7c4dbb", "green": "#2ea058", "gold": "#f2b533"}
# Collection banners: two shades of a theme colour behind the title plate the shop lays over the middle.
BANNER_COLOURS = {"special": ("#d95940", "#a83a26"), "cosmetics": ("#218c8c", "#16625f"),
                  "currency": ("#c9891c", "#8f5c0e")}
BANNER_W, BANNER_H = 952, 228


def banner_svg(word):
    top, bottom = BANNER_COLOURS.get(word, ("#218c8c", "#16625f"))
    w, h = BANNER_W, BANNER_H
    a = Art(240)
    rays = "".join(f'<path d="M{w / 2} {h / 2} L{w / 2 + 900 * math.cos(r):.0f} {h / 2 + 900 * math.sin(r):.0f} '
                   f'L{w / 2 + 900 * math.cos(r + 0.12):.0f} {h / 2 + 900 * math.sin(r + 0.12):.0f} Z" '
                   f'fill="#ffffff" opacity="0.07"/>' for r in (k * math.pi / 9 for k in range(18)))
    if word == "special":
        left = pic.gift_box(a, "#3d8bfd", "#f2b533")
        right = pic.gift_box(a, "#f2b533", "#d95940")
    elif word == "cosmetics":
        left, right = pic.pennant(a, 70, 50, "#e5484d"), pic.pennant(a, 70, 50, "#3d8bfd")
    else:
        left = pic.coin_face(a, 80, 150, 44) + pic.coin_face(a, 140, 120, 44) + pic.coin_face(a, 96, 84, 40)
        right = pic.stone(a, 120, 110, 60) + pic.stone(a, 60, 168, 34)
    a._add(("banner",), lambda i: (f'<linearGradient id="{i}" x1="0" y1="0" x2="0" y2="1"><stop offset="0" '
                                   f'stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>'))
    a._add(("banner clip",), lambda i: f'<clipPath id="{i}"><rect x="0" y="0" width="{w}" height="{h}" rx="24"/>'
                                       f'</clipPath>')
    fill, clip = a._add(("banner",), None), a._add(("banner clip",), None)
    body = (f'<g clip-path="url(#{clip})"><rect x="0" y="0" width="{w}" height="{h}" fill="url(#{fill})"/>{rays}'
            f'<rect x="0" y="0" width="{w}" height="{h * 0.45:.0f}" fill="#ffffff" opacity="0.08"/></g>'
            + a.sparkle(250, 50, 16, 0.8) + a.sparkle(700, 180, 13, 0.7) + a.sparkle(300, 190, 10, 0.6)
            + f'<g transform="translate(24 0) scale(0.95)">{left}</g>'
            + f'<g transform="translate({w - 252} 0) scale(0.95)">{right}</g>')
    return a.document(w, h, body)


def background_svg(pid):
    """Pack backgrounds ("background_pack_<colour>") are a gift box in the pack's colour; collection backgrounds
    are a wide banner."""
    word = pid.removeprefix("background_")
    if word.startswith("pack_"):
        fill = PACK_COLOURS.get(word.removeprefix("pack_"), "#218c8c")
        a = Art(240)
        return a.document(240, 240, pic.gift_box(a, fill, "#d95940" if fill == "#f2b533" else "#f2b533"))
    return banner_svg(word)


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
            write(icon, pic.flag_svg(pid))
            fields = {"Icon": key(icon), "Template": node(pid, key(icon), [160, 200]),
                      "ShopTemplate": node(pid + "_shop", key(icon), [240, 300])}
        elif cat == "flag_base":
            icon = art / f"{pid}.svg"
            write(icon, pic.flagbase_svg(pid))
            fields = {"Icon": key(icon), "Template": node(pid, key(icon), [200, 100]),
                      "ShopTemplate": node(pid + "_shop", key(icon), [260, 130])}
        elif cat == "castle":
            icon = art / f"{pid}.svg"
            write(icon, pic.castle_svg(pid))
            fields = {"Icon": key(icon), "Template": node(pid, key(icon), [180, 180]),
                      "ShopTemplate": node(pid + "_shop", key(icon), [260, 260])}
        elif cat == "sticker":
            frames = []
            for f in range(4):
                frame = art / f"{pid}_{f}.svg"
                write(frame, pic.sticker_frame(pid, f))
                frames.append(key(frame))
            anim = {"frames": frames, "frameRate": 8, "loop": True}
            # The animated display has its base size; the inventory shows it at 1.5 and the shop at 2. Its root
            # only holds the animation (a still frame under it would show through while the frames move).
            shop = [pic.STICKER_DISPLAY, pic.STICKER_DISPLAY]
            fields = {"Icon": frames[0], "StickerTemplate": node(pid, frames[0], [220, 220], **anim),
                      "ShopTemplate": node(pid + "_shop", None, shop,
                                           children=[node("Animation", frames[0], shop, loop=False,
                                                          frames=frames, frameRate=8)])}
        elif cat == "gold":
            icon = art / f"{pid}.svg"
            write(icon, pic.gold_svg(pid, item.get("quantity", 1)))
            fields = {"Icon": key(icon), "GoldTemplate": node(pid, key(icon), [120, 120]),
                      "ShopTemplate": node(pid + "_shop", key(icon), [200, 200])}
        elif cat == "ruby":
            icon = art / f"{pid}.svg"
            write(icon, pic.ruby_svg(pid, item.get("quantity", 1)))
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

    for word in pic.RARITY_COLOURS:
        write(ART / "Rarity" / f"{word}.svg", pic.rarity_svg(word))
    for word in ("base", "good", "rare"):
        write(ART / "Rewards" / f"{word}.svg", pic.reward_svg(word))

    english = []
    for _, e in TOPICS:
        if e not in english:
            english.append(e)
    for i, e in enumerate(english):
        write(ART / "Topics" / f"{e}.svg", pic.topic_svg(i, e))
    for level in (1, 2, 3):
        write(ART / "Difficulty" / f"{level}.svg", pic.difficulty_svg(level))
    icon_items = [{"id": word, "icon": f"Assets/Art/Topics/{e}.svg"} for word, e in TOPICS]
    icon_items += [{"id": str(level), "icon": f"Assets/Art/Difficulty/{level}.svg"} for level in (1, 2, 3)]
    write(DATA / "Icons" / "tile_icons.asset", descriptor("IconList", "tile_icons", {"items": icon_items}))
    print(f"{len(items)} catalogue items, {len(TEXT_STICKERS)} text stickers, {len(icon_items)} tile icons")


if __name__ == "__main__":
    main()
