"""The pictures of the catalogue's items, drawn in the house style of art_style.py: flags, flag bases, castles,
stickers, gold and turquoise (the game's ruby currency), reward chests, rarity badges, topic icons and difficulty
stars. Each cosmetic is drawn from its name in the catalogue (the red flag is red, the wooden base is wood)."""
from art_style import INK, Art, light, shade, star_points

# --- Flags: the cloth colour and emblem each flag's name calls for.
FLAGS = {"flag_1": ("#3d8bfd", "hex"),      # پرچم آبی: blue, the map's hex
         "flag_2": ("#e5484d", "sun"),      # پرچم سرخ: red, a sun
         "flag_3": ("#2ea058", "leaf"),     # پرچم سبز: green, a leaf
         "flag_4": ("#f2b533", "crown"),    # پرچم طلایی: gold, a crown
         "flag_5": ("#5b2d8a", "dragon"),   # پرچم اژدها: a dragon on deep purple
         "flag_6": ("#1f3f7a", "star")}     # پرچم ستاره: a gold star on night blue
FLAG_CLOTH = "M27 16 C56 4 82 30 118 16 L118 86 C82 100 56 74 27 86 Z"


def folds(a, d):
    """The cloth's waves: light and shade bands laid over it, clipped to it."""
    clip = a._add(("clip", d), lambda i: f'<clipPath id="{i}"><path d="{d}"/></clipPath>')
    band = a._add(("folds",), lambda i: (
        f'<linearGradient id="{i}" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#000" '
        f'stop-opacity="0.18"/><stop offset="0.3" stop-color="#fff" stop-opacity="0.28"/><stop offset="0.55" '
        f'stop-color="#000" stop-opacity="0.16"/><stop offset="0.82" stop-color="#fff" stop-opacity="0.22"/>'
        f'<stop offset="1" stop-color="#000" stop-opacity="0.2"/></linearGradient>'))
    return f'<rect x="20" y="0" width="104" height="110" fill="url(#{band})" clip-path="url(#{clip})"/>'


def flag_emblem(a, kind, cx, cy):
    if kind == "hex":
        outer = " ".join(f"{cx + 19 * x:.1f},{cy + 19 * y:.1f}" for x, y in
                         [(0, -1), (0.87, -0.5), (0.87, 0.5), (0, 1), (-0.87, 0.5), (-0.87, -0.5)])
        inner = " ".join(f"{cx + 8 * x:.1f},{cy + 8 * y:.1f}" for x, y in
                         [(0, -1), (0.87, -0.5), (0.87, 0.5), (0, 1), (-0.87, 0.5), (-0.87, -0.5)])
        return a.poly(outer, "#ffffff", width=3) + f'<polygon points="{inner}" fill="#3d8bfd"/>'
    if kind == "sun":
        rays = "".join(f'<path d="M{cx} {cy - 25} L{cx + 5} {cy - 15} L{cx - 5} {cy - 15} Z" fill="#fff3c4" '
                       f'stroke="{INK}" stroke-width="2" transform="rotate({k * 45} {cx} {cy})"/>' for k in range(8))
        return rays + a.circle(cx, cy, 13, "#ffe27a", width=3)
    if kind == "leaf":
        d = f"M{cx - 18} {cy + 14} C{cx - 20} {cy - 10} {cx} {cy - 20} {cx + 20} {cy - 18} C{cx + 20} {cy + 4} " \
            f"{cx + 4} {cy + 20} {cx - 18} {cy + 14} Z"
        return a.path(d, "#e9fbe9", width=3) + (f'<path d="M{cx - 16} {cy + 12} Q{cx + 2} {cy} {cx + 16} {cy - 14}" '
                                                f'stroke="#2ea058" stroke-width="3" fill="none"/>')
    if kind == "crown":
        d = f"M{cx - 20} {cy + 12} L{cx - 22} {cy - 12} L{cx - 9} {cy} L{cx} {cy - 18} L{cx + 9} {cy} " \
            f"L{cx + 22} {cy - 12} L{cx + 20} {cy + 12} Z"
        return a.path(d, "#fff3c4", width=3) + a.circle(cx, cy + 4, 4, "#e5484d", rim=False, width=2)
    if kind == "dragon":
        # a dragon's head in profile, breathing fire to the right
        head = (f"M{cx - 22} {cy + 18} C{cx - 24} {cy} {cx - 14} {cy - 12} {cx - 2} {cy - 12} L{cx - 6} {cy - 22} "
                f"L{cx + 4} {cy - 13} C{cx + 10} {cy - 12} {cx + 14} {cy - 8} {cx + 20} {cy - 4} L{cx + 12} {cy + 2} "
                f"L{cx + 4} {cy + 2} C{cx - 4} {cy + 4} {cx - 8} {cy + 10} {cx - 6} {cy + 18} Z")
        fire = f"M{cx + 14} {cy + 1} C{cx + 22} {cy - 8} {cx + 30} {cy + 2} {cx + 38} {cy - 6} " \
               f"C{cx + 34} {cy + 6} {cx + 26} {cy + 12} {cx + 14} {cy + 1} Z"
        return (a.path(fire, "#ffb02e", width=2.5) + a.path(head, "#ff8a3d", width=3)
                + f'<circle cx="{cx + 1}" cy="{cy - 5}" r="3" fill="{INK}"/>'
                + f'<path d="M{cx - 16} {cy + 2} Q{cx - 12} {cy - 4} {cx - 8} {cy}" stroke="{INK}" stroke-width="2.5" '
                  f'fill="none"/>')
    return a.poly(star_points(cx, cy, 22), "#ffd24a", width=3)


def flag_svg(pid):
    cloth, kind = FLAGS.get(pid, ("#218c8c", "star"))
    a = Art(160)
    body = (a.shadow(24, 154, 16, 5)
            + a.rect(18, 10, 9, 144, "#8d5a3b", rx=4)
            + a.path(FLAG_CLOTH, cloth) + folds(a, FLAG_CLOTH)
            + f'<path d="{FLAG_CLOTH}" fill="none" stroke="{INK}" stroke-width="{a.stroke}" stroke-linejoin="round"/>'
            + flag_emblem(a, kind, 72, 50)
            + a.circle(22.5, 9, 7, "#f2b533", width=3))
    return a.document(128, 160, body)


# --- Flag bases: a plinth with a socket for the pole, in the material its name says.
BASES = {"flagbase_1": ("#a0683e", "wood"),     # پایه چوبی
         "flagbase_2": ("#9aa4ab", "stone"),    # پایه سنگی
         "flagbase_3": ("#f2b533", "gold"),     # پایه طلایی
         "flagbase_4": ("#8fe3f5", "crystal")}  # پایه بلورین
PLINTH = "M22 24 L106 24 L122 58 L6 58 Z"


def flagbase_svg(pid):
    c, material = BASES.get(pid, ("#9aa4ab", "stone"))
    a = Art(128)
    detail = ""
    if material == "wood":
        detail = ('<path d="M16 35 H112 M11 47 H117" stroke="#5e3a1f" stroke-width="2.5" opacity="0.7"/>'
                  '<path d="M40 38 Q52 42 64 38 M70 51 Q84 55 96 51" stroke="#5e3a1f" stroke-width="1.5" fill="none" '
                  'opacity="0.5"/>' + "".join(f'<circle cx="{x}" cy="{y}" r="1.8" fill="#3b2412"/>'
                                              for x, y in ((20, 30), (108, 30), (14, 53), (114, 53))))
    elif material == "stone":
        detail = ('<path d="M14 41 H114 M46 24 V41 M82 24 V41 M30 41 V58 M64 41 V58 M98 41 V58" stroke="#4f585e" '
                  'stroke-width="2.5" opacity="0.65"/>')
    elif material == "gold":
        detail = (a.poly("64,32 74,41 64,50 54,41", "#e5484d", width=2.5)
                  + '<path d="M12 50 H116" stroke="#fff3c4" stroke-width="2.5" opacity="0.8"/>'
                  + a.sparkle(96, 34, 7) + a.sparkle(30, 46, 5, 0.8))
    elif material == "crystal":
        detail = ('<path d="M22 24 L40 58 M64 24 L64 58 M106 24 L88 58 M22 24 L64 40 L106 24 M6 58 L64 40 L122 58" '
                  'stroke="#ffffff" stroke-width="2" opacity="0.7" fill="none"/>' + a.sparkle(44, 34, 8)
                  + a.sparkle(92, 48, 5, 0.85))
    socket = a.rect(44, 8, 40, 18, light(c, 0.1) if material != "crystal" else c, rx=5)
    body = a.shadow(66, 58, 62, 6) + a.path(PLINTH, c) + detail + socket + \
        '<ellipse cx="64" cy="12" rx="9" ry="3" fill="#29241f" opacity="0.6"/>'
    return a.document(128, 64, body)


# --- Castles: walls and towers in the material and setting their names give.
CASTLES = {"castle_1": ("#cfc5b0", "stone", "#3d8bfd"),   # قلعه سنگی: dressed stone, crenellated
           "castle_2": ("#c0674a", "brick", "#f2b533"),   # قلعه آجری: red brick
           "castle_3": ("#8b97a3", "mountain", "#e5484d"),  # قلعه کوهستان: on a snowy peak
           "castle_4": ("#eef6fb", "sky", "#f2b533")}     # قلعه آسمانی: white spires on a cloud


def merlons(a, x, y, w, c, n):
    step = w / (2 * n - 1)
    return "".join(a.rect(round(x + k * 2 * step, 1), y, round(step, 1), 10, c, rx=1.5, rim=False) for k in range(n))


def banner_flag(a, x, y, c):
    return (f'<path d="M{x} {y + 26} V{y}" stroke="{INK}" stroke-width="3" stroke-linecap="round"/>'
            + a.path(f"M{x + 1} {y} L{x + 20} {y + 5} L{x + 1} {y + 11} Z", c, rim=False, width=2.5))


def castle_svg(pid):
    c, kind, accent = CASTLES.get(pid, ("#cfc5b0", "stone", "#3d8bfd"))
    a = Art(160)
    out = [a.shadow(82, 150, 70, 9)]
    ground = 146
    if kind == "mountain":
        out.append(a.path("M4 150 L52 74 L70 92 L96 56 L156 150 Z", "#7a6e62"))
        out.append(a.path("M52 74 L62 88 L70 92 L80 78 L96 56 L108 76 L96 72 L84 86 L70 100 L60 90 Z", "#f4f8fa",
                          rim=False, width=2.5))
        ground = 96
    if kind == "sky":
        puffs = [(34, 136, 24), (64, 128, 30), (100, 130, 28), (130, 138, 22), (80, 142, 26)]
        out.append("".join(a.circle(x, y, r, "#ffffff", rim=False) for x, y, r in puffs))
        out.append("".join(f'<circle cx="{x}" cy="{y}" r="{r - 2}" fill="{a.round_body("#ffffff", 0.2, 0.12)}"/>'
                           for x, y, r in puffs))
        ground = 124
    if kind == "mountain":
        # a narrow keep on the peak
        out.append(a.rect(50, 62, 24, ground - 62 + 12, shade(c, 0.08)) + merlons(a, 48, 52, 28, shade(c, 0.08), 2))
        out.append(a.rect(70, 44, 38, ground - 44 + 6, c) + merlons(a, 67, 34, 44, c, 3))
        out.append(f'<rect x="84" y="58" width="10" height="16" rx="5" fill="#fff59d" stroke="{INK}" stroke-width="2.5"/>')
        out.append(f'<path d="M81 {ground + 6} V{ground - 10} a8 8 0 0 1 16 0 V{ground + 6} Z" fill="#3e2723" '
                   f'stroke="{INK}" stroke-width="3"/>')
        out.append(banner_flag(a, 89, 8, accent))
        return a.document(160, 160, "".join(out))
    top = 52 if kind != "sky" else 60
    wall_fill = a.body(c)
    if kind == "brick":
        brick = a._add(("brick",), lambda i: (
            f'<pattern id="{i}" width="20" height="12" patternUnits="userSpaceOnUse"><path d="M0 11 H20 M10 0 V11 '
            f'M0 5.5 H20 M0 0 V5.5 M20 0 V5.5" stroke="#7d3422" stroke-width="1.5" opacity="0.55" fill="none"/>'
            f'</pattern>'))
        texture = f"url(#{brick})"
    elif kind == "stone":
        blocks = a._add(("blocks",), lambda i: (
            f'<pattern id="{i}" width="28" height="18" patternUnits="userSpaceOnUse"><path d="M0 17 H28 M14 0 V8.5 '
            f'M0 8.5 H28 M0 8.5 V17 M28 8.5 V17" stroke="#8a7f6a" stroke-width="1.5" opacity="0.6" fill="none"/>'
            f'</pattern>'))
        texture = f"url(#{blocks})"
    else:
        texture = None
    tw = 34
    for x in (12, 160 - 12 - tw):  # the two towers
        ttop = top - 22
        out.append(a.rect(x, ttop, tw, ground - ttop, c, fill=wall_fill))
        if texture:
            out.append(f'<rect x="{x}" y="{ttop}" width="{tw}" height="{ground - ttop}" fill="{texture}"/>')
            out.append(f'<rect x="{x}" y="{ttop}" width="{tw}" height="{ground - ttop}" fill="none" stroke="{INK}" '
                       f'stroke-width="{a.stroke}"/>')
        if kind == "sky":
            out.append(a.path(f"M{x - 4} {ttop + 2} L{x + tw / 2} {ttop - 34} L{x + tw + 4} {ttop + 2} Z", "#3d8bfd"))
            out.append(a.circle(x + tw / 2, ttop - 36, 4, accent, rim=False, width=2))
        else:
            out.append(merlons(a, x - 3, ttop - 10, tw + 6, c, 3))
        out.append(f'<rect x="{x + 12}" y="{ttop + 14}" width="10" height="16" rx="5" fill="#fff59d" stroke="{INK}" '
                   f'stroke-width="2.5"/>')
    # the curtain wall between them, with the gate
    out.append(a.rect(40, top, 80, ground - top, c, fill=wall_fill, rim=True))
    if texture:
        out.append(f'<rect x="40" y="{top}" width="80" height="{ground - top}" fill="{texture}"/>'
                   f'<rect x="40" y="{top}" width="80" height="{ground - top}" fill="none" stroke="{INK}" '
                   f'stroke-width="{a.stroke}"/>')
    if kind == "sky":
        out.append(a.path(f"M52 {top + 2} L80 {top - 44} L108 {top + 2} Z", "#3d8bfd"))
        out.append(banner_flag(a, 80, top - 70, accent))
    else:
        out.append(merlons(a, 40, top - 10, 80, c, 5))
        out.append(banner_flag(a, 80, top - 38, accent))
    gate_top = ground - 38
    out.append(f'<path d="M64 {ground} V{gate_top + 16} a16 16 0 0 1 32 0 V{ground} Z" fill="#3e2723" stroke="{INK}" '
               f'stroke-width="{a.stroke}"/>'
               f'<path d="M72 {ground} V{gate_top + 14} M80 {ground} V{gate_top + 2} M88 {ground} V{gate_top + 14}" '
               f'stroke="#6d4c41" stroke-width="2.5"/>')
    return a.document(160, 160, "".join(out))


# --- Stickers: one face or token per catalogue name, in four frames of a short loop.
STICKERS = {"sticker_1": "laugh", "sticker_2": "surprise", "sticker_3": "angry", "sticker_4": "cry",
            "sticker_5": "heart", "sticker_6": "cheer", "sticker_7": "sleep", "sticker_8": "star",
            "sticker_9": "crown", "sticker_10": "fire"}
FACE = "#ffcf4a"


def face(a, c=FACE):
    return a.circle(64, 64, 48, c)


# The sticker display's base size, and the size its frames are rasterised at: the largest they are drawn at the
# reference size (the shop's display at 2, the match's floating sticker at 220), so no screen enlarges a raster.
STICKER_DISPLAY = 100
STICKER_RASTER = 220


def sticker_frame(pid, frame):
    kind = STICKERS.get(pid, "laugh")
    a = Art(128)
    f = frame
    s = ""
    motion = ""
    if kind == "laugh":
        s = (face(a) + f'<path d="M38 52 Q47 40 56 52 M72 52 Q81 40 90 52" stroke="{INK}" stroke-width="5" '
             f'fill="none" stroke-linecap="round"/>'
             + a.path("M36 66 Q64 70 92 66 Q90 98 64 100 Q38 98 36 66 Z", "#7a2a2a", rim=False)
             + '<path d="M48 88 Q64 80 80 88 Q72 98 64 98 Q56 98 48 88 Z" fill="#ff7b8a"/>'
             + f'<path d="M30 56 q-6 10 -2 16" stroke="#6ec6ff" stroke-width="5" fill="none" stroke-linecap="round"/>'
             + f'<path d="M98 56 q6 10 2 16" stroke="#6ec6ff" stroke-width="5" fill="none" stroke-linecap="round"/>')
        motion = f"rotate({[-6, 0, 6, 0][f]} 64 110) translate(0 {[0, -3, 0, -3][f]})"
    elif kind == "surprise":
        s = (face(a) + a.circle(46, 54, 11, "#ffffff", rim=False, width=3) + a.circle(82, 54, 11, "#ffffff", rim=False,
                                                                                    width=3)
             + f'<circle cx="47" cy="56" r="5" fill="{INK}"/><circle cx="83" cy="56" r="5" fill="{INK}"/>'
             + f'<path d="M34 34 Q46 26 56 32 M72 32 Q82 26 94 34" stroke="{INK}" stroke-width="5" fill="none" '
               f'stroke-linecap="round"/>'
             + a.ellipse(64, 86, 10, 13, "#7a2a2a", rim=False, fill="#7a2a2a"))
        k = [1, 1.06, 1.1, 1.04][f]
        motion = f"translate(64 64) scale({k}) translate(-64 -64)"
    elif kind == "angry":
        s = (face(a, "#ff7a4d")
             + f'<path d="M34 40 L56 50 M94 40 L72 50" stroke="{INK}" stroke-width="6" stroke-linecap="round"/>'
             + f'<circle cx="47" cy="58" r="6" fill="{INK}"/><circle cx="81" cy="58" r="6" fill="{INK}"/>'
             + f'<path d="M44 92 Q64 76 84 92" stroke="{INK}" stroke-width="6" fill="none" stroke-linecap="round"/>'
             + a.path("M96 14 q8 -6 14 2 q8 0 6 10 q-8 6 -14 -2 q-8 0 -6 -10 Z", "#ffffff", rim=False, width=2.5))
        motion = f"translate({[-3, 3, -3, 3][f]} 0)"
    elif kind == "cry":
        drop = [0, 6, 12, 18][f]
        s = (face(a, "#ffd977")
             + f'<path d="M36 44 Q46 38 56 46 M72 46 Q82 38 92 44" stroke="{INK}" stroke-width="5" fill="none" '
               f'stroke-linecap="round"/>'
             + f'<path d="M38 58 Q47 52 56 58 M72 58 Q81 52 90 58" stroke="{INK}" stroke-width="5" fill="none" '
               f'stroke-linecap="round"/>'
             + f'<path d="M46 90 Q64 78 82 90" stroke="{INK}" stroke-width="5" fill="none" stroke-linecap="round"/>'
             + a.path(f"M44 {64 + drop} q-7 12 0 16 q7 -4 0 -16 Z", "#4fb3ff", rim=False, width=2.5)
             + a.path(f"M84 {64 + (drop + 9) % 24} q-7 12 0 16 q7 -4 0 -16 Z", "#4fb3ff", rim=False, width=2.5))
    elif kind == "heart":
        s = (a.path("M64 110 C20 80 10 54 22 36 C34 18 56 22 64 40 C72 22 94 18 106 36 C118 54 108 80 64 110 Z",
                    "#e5484d") + a.gloss("M30 40 C36 28 50 28 54 40 C46 36 38 38 30 48 Z", 0.6) + a.sparkle(92, 40, 7))
        k = [1, 1.1, 0.96, 1.04][f]
        motion = f"translate(64 66) scale({k}) translate(-64 -66)"
    elif kind == "cheer":
        colours = ["#3d8bfd", "#e5484d", "#2ea058", "#9b51e0", "#f2994a", "#21b5c4"]
        bits = "".join(f'<rect x="{x}" y="{(y + f * 7) % 34 + 2}" width="8" height="5" rx="1.5" fill="{colours[k]}" '
                       f'transform="rotate({(k * 40 + f * 30) % 360} {x + 4} {y})"/>'
                       for k, (x, y) in enumerate([(10, 4), (28, 18), (86, 10), (106, 22), (50, 2), (70, 24)]))
        s = (face(a) + f'<path d="M36 54 Q46 44 56 54 M72 54 Q82 44 92 54" stroke="{INK}" stroke-width="5" '
                       f'fill="none" stroke-linecap="round"/>'
             + a.path("M40 70 H88 Q86 96 64 98 Q42 96 40 70 Z", "#7a2a2a", rim=False)
             + '<path d="M44 72 H84 V78 H44 Z" fill="#ffffff"/>' + bits)
        motion = f"translate(0 {[0, -4, 0, -2][f]})"
    elif kind == "sleep":
        s = (face(a, "#ffd977") + f'<path d="M38 58 Q47 64 56 58 M72 58 Q81 64 90 58" stroke="{INK}" '
                                  f'stroke-width="5" fill="none" stroke-linecap="round"/>'
             + a.ellipse(64, 86, 7, 5, "#7a2a2a", rim=False, fill="#7a2a2a"))
        for k in range(2):
            y = 34 - ((f * 5 + k * 12) % 24)
            x = 90 + k * 14
            z = 8 + k * 3
            s += (f'<path d="M{x} {y} h{z} l-{z} {z} h{z}" stroke="#3d5afe" stroke-width="4" fill="none" '
                  f'stroke-linecap="round" stroke-linejoin="round"/>')
        motion = f"rotate({[-3, 0, 3, 0][f]} 64 110)"
    elif kind == "star":
        s = (a.poly(star_points(64, 66, 56, 0.5), "#ffcf3f")
             + f'<circle cx="52" cy="64" r="5" fill="{INK}"/><circle cx="76" cy="64" r="5" fill="{INK}"/>'
             + f'<path d="M52 80 Q64 90 76 80" stroke="{INK}" stroke-width="5" fill="none" stroke-linecap="round"/>'
             + a.sparkle([104, 24, 108, 20][f], [22, 30, 100, 96][f], 9))
        motion = f"rotate({[-8, 0, 8, 0][f]} 64 66)"
    elif kind == "crown":
        s = (a.shadow(66, 112, 46, 7)
             + a.path("M20 96 L14 40 L42 64 L64 26 L86 64 L114 40 L108 96 Z", "#ffcf3f")
             + a.rect(18, 92, 92, 16, "#e8a91f", rx=5)
             + a.circle(64, 78, 8, "#e5484d", width=3) + a.circle(36, 80, 5, "#21b5c4", width=2.5)
             + a.circle(92, 80, 5, "#21b5c4", width=2.5)
             + "".join(a.circle(x, y, 5, "#fff3c4", rim=False, width=2.5) for x, y in ((14, 38), (64, 24), (114, 38)))
             + a.sparkle([34, 96, 64, 100][f], [56, 50, 44, 96][f], 8))
    else:  # fire
        sway = [-4, 0, 4, 0][f]
        outer = f"M64 118 C30 118 20 92 30 70 C36 58 40 50 38 34 C52 42 56 54 56 62 C62 44 70 30 {64 + sway} 8 " \
                f"C82 26 104 52 100 84 C98 106 86 118 64 118 Z"
        inner = f"M64 116 C46 116 40 100 46 88 C50 80 54 76 54 68 C62 74 66 82 66 88 C70 80 74 74 {72 + sway} 64 " \
                f"C84 76 90 92 84 104 C80 112 72 116 64 116 Z"
        s = (a.shadow(66, 118, 36, 6) + a.path(outer, "#ff6a2b") + a.path(inner, "#ffcf3f", rim=False, width=3)
             + f'<circle cx="56" cy="98" r="4" fill="{INK}"/><circle cx="74" cy="98" r="4" fill="{INK}"/>')
    shadow = a.shadow(66, 118, 40, 6) if kind not in ("crown", "fire") else ""
    body = shadow + (f'<g transform="{motion}">{s}</g>' if motion else s)
    return a.document(STICKER_RASTER, STICKER_RASTER, body, view="0 0 128 128")


def text_bubble(a, text_path):
    d = "M12 12 H180 Q196 12 196 28 V76 Q196 92 180 92 H70 L44 112 L50 92 H28 Q12 92 12 76 V28 Q12 12 28 12 Z"
    return (a.shadow(108, 110, 80, 7) + a.path(d, "#ffffff", fill=a.vertical("#ffffff", "#ece3d2"), width=4)
            + a.gloss("M22 20 H176 Q186 20 186 30 V36 Q104 30 22 42 Z", 0.7) + text_path)


# --- Money: gold coins and turquoise stones (the game's two currencies: "طلا" and "فیروزه").
GOLD, GOLD_DEEP, GOLD_EDGE = "#f2b533", "#b07d12", "#d99a1e"
TURQUOISE, TURQUOISE_DEEP = "#35c9c1", "#167a80"


def coin_flat(a, cx, cy, r):
    """A coin lying flat, seen from above at a slant (for stacks)."""
    ry = r * 0.38
    return (f'<path d="M{cx - r} {cy} V{cy + 7} A{r} {ry} 0 0 0 {cx + r} {cy + 7} V{cy} Z" fill="{GOLD_DEEP}" '
            f'stroke="{INK}" stroke-width="{a.stroke * 0.75}" stroke-linejoin="round"/>'
            + a.ellipse(cx, cy, r, ry, GOLD, width=a.stroke * 0.75)
            + f'<ellipse cx="{cx}" cy="{cy}" rx="{r * 0.66:.1f}" ry="{ry * 0.62:.1f}" fill="none" '
              f'stroke="{light(GOLD, 0.5)}" stroke-width="2.5"/>')


def coin_face(a, cx, cy, r):
    """A coin standing, face on: rim, inner ring and an embossed star."""
    return (a.circle(cx, cy, r, GOLD)
            + f'<circle cx="{cx}" cy="{cy}" r="{r * 0.7:.1f}" fill="none" stroke="{GOLD_DEEP}" '
              f'stroke-width="{max(2, r * 0.08):.1f}" opacity="0.8"/>'
            + f'<polygon points="{star_points(cx, cy, r * 0.42)}" fill="{light(GOLD, 0.55)}" stroke="{GOLD_DEEP}" '
              f'stroke-width="{max(1.5, r * 0.05):.1f}" stroke-linejoin="round"/>'
            + a.sparkle(cx - r * 0.45, cy - r * 0.45, r * 0.28))


def coin_stack(a, cx, bottom, r, n):
    return "".join(coin_flat(a, cx, bottom - k * 9, r) for k in range(n))


def stone(a, cx, cy, r):
    """A polished turquoise stone: a rounded cabochon with its dark veins and a gloss."""
    rx, ry = r, r * 0.82
    veins = (f'<path d="M{cx - rx * 0.6:.1f} {cy + ry * 0.1:.1f} q{rx * 0.3:.1f} {-ry * 0.25:.1f} {rx * 0.55:.1f} '
             f'{ry * 0.05:.1f} t{rx * 0.5:.1f} {-ry * 0.2:.1f} M{cx - rx * 0.1:.1f} {cy + ry * 0.55:.1f} '
             f'q{rx * 0.2:.1f} {-ry * 0.3:.1f} {rx * 0.5:.1f} {-ry * 0.15:.1f}" stroke="#5a4632" '
             f'stroke-width="{max(1.2, r * 0.05):.1f}" fill="none" opacity="0.45" stroke-linecap="round"/>')
    return (a.ellipse(cx, cy, rx, ry, TURQUOISE, fill=a.round_body(TURQUOISE, 0.6, 0.45)) + veins
            + f'<ellipse cx="{cx - rx * 0.32:.1f}" cy="{cy - ry * 0.42:.1f}" rx="{rx * 0.36:.1f}" '
              f'ry="{ry * 0.2:.1f}" fill="#ffffff" opacity="0.65" transform="rotate(-20 {cx - rx * 0.32:.1f} '
              f'{cy - ry * 0.42:.1f})"/>'
            + a.sparkle(cx + rx * 0.42, cy - ry * 0.5, r * 0.2))


GOLD_PILES = {100: [(64, 100, 30, 3)], 500: [(46, 104, 28, 4), (86, 108, 26, 2)],
              1200: [(40, 106, 26, 5), (84, 108, 26, 3)], 3000: [(30, 108, 24, 6), (66, 104, 26, 7), (100, 110, 22, 4)]}


def gold_svg(pid, quantity):
    a = Art(128)
    piles = GOLD_PILES.get(quantity) or GOLD_PILES[min(GOLD_PILES, key=lambda q: abs(q - quantity))]
    body = a.shadow(66, 116, 56, 8) + "".join(coin_stack(a, *p) for p in piles)
    if quantity >= 1200:
        body += coin_face(a, 92 if quantity < 3000 else 64, 74 if quantity < 3000 else 48, 24)
    return a.document(128, 128, body)


TURQUOISE_PILES = {10: [(64, 64, 40)], 50: [(40, 78, 26), (88, 80, 26), (64, 50, 30)],
                   120: [(30, 88, 22), (98, 90, 22), (64, 92, 24), (44, 58, 24), (86, 56, 26), (64, 30, 20)]}


def ruby_svg(pid, quantity):
    """The ruby currency is called "فیروزه" (turquoise) by the game, so it is drawn as turquoise stones."""
    a = Art(128)
    stones = TURQUOISE_PILES.get(quantity) or TURQUOISE_PILES[min(TURQUOISE_PILES, key=lambda q: abs(q - quantity))]
    body = a.shadow(66, 116, 50, 8) + "".join(stone(a, *s) for s in stones)
    return a.document(128, 128, body)


# --- Reward chests, one per rarity colour.
def chest(a, c, x=16, y=40, w=96, h=72, open_lid=False):
    lid_h = h * 0.42
    body_y = y + lid_h
    band = GOLD if c != GOLD else "#9a6a3c"  # a gold chest is bound in wood, so its bands show
    out = [a.shadow(x + w / 2, y + h + 2, w * 0.55, 7),
           a.rect(x, body_y, w, h - lid_h, c, rx=6),
           a.rect(x + w * 0.12, body_y, w * 0.1, h - lid_h, band, rim=False, width=a.stroke * 0.7),
           a.rect(x + w * 0.78, body_y, w * 0.1, h - lid_h, band, rim=False, width=a.stroke * 0.7),
           a.path(f"M{x} {body_y} V{y + lid_h * 0.5} Q{x} {y} {x + w * 0.2} {y} H{x + w * 0.8} Q{x + w} {y} {x + w} "
                  f"{y + lid_h * 0.5} V{body_y} Z", light(c, 0.12)),
           a.rect(x + w * 0.12, y + 1, w * 0.1, lid_h - 1, band, rim=False, width=a.stroke * 0.7),
           a.rect(x + w * 0.78, y + 1, w * 0.1, lid_h - 1, band, rim=False, width=a.stroke * 0.7),
           a.rect(x + w * 0.42, body_y - 8, w * 0.16, 20, band, rx=3, width=a.stroke * 0.8),
           f'<circle cx="{x + w / 2}" cy="{body_y + 1}" r="2.6" fill="{INK}"/>',
           a.sparkle(x + w * 0.9, y - 4, 7)]
    return "".join(out)


RARITY_COLOURS = {"none": "#9e9e9e", "base": "#8d6e63", "good": "#43a047", "rare": "#1e88e5", "epic": "#8e24aa"}


def reward_svg(word):
    a = Art(128)
    return a.document(128, 128, chest(a, RARITY_COLOURS[word]))


RARITY_STARS = {"none": 0, "base": 1, "good": 2, "rare": 3, "epic": 3}


def rarity_svg(word):
    """A round badge in the rarity's colour with one to three stars (epic adds a gold ring), so the grade reads
    without its colour too."""
    a = Art(160)
    c = RARITY_COLOURS[word]
    ring = "#f2b533" if word == "epic" else "#ffffff"
    stars = RARITY_STARS[word]
    places = {0: [], 1: [(80, 82, 40)], 2: [(56, 84, 28), (104, 84, 28)],
              3: [(80, 62, 26), (48, 104, 24), (112, 104, 24)]}[stars]
    body = (a.shadow(82, 150, 60, 8) + a.circle(80, 80, 72, ring, rim=False)
            + a.circle(80, 80, 62, c)
            + "".join(a.poly(star_points(x, y, r), "#ffffff", fill=a.vertical("#ffffff", "#e7e0d2"), rim=False,
                             width=3) for x, y, r in places))
    if not stars:
        body += '<rect x="50" y="72" width="60" height="16" rx="8" fill="#ffffff" opacity="0.85"/>'
    return a.document(160, 160, body)


# --- Topic icons: a lit round badge with a white pictogram that casts a small shadow.
TOPIC_GLYPHS = {
    "Math": '<path d="M40 50 H60 M50 40 V60 M70 50 H90 M42 80 L58 96 M58 80 L42 96 M70 84 H90 M70 92 H90" '
            'stroke="#fff" stroke-width="7" stroke-linecap="round"/>',
    "General": '<circle cx="64" cy="64" r="26" fill="none" stroke="#fff" stroke-width="7"/>'
               '<path d="M54 56 Q54 44 64 44 Q74 44 74 54 Q74 62 64 66 V72" stroke="#fff" stroke-width="6" '
               'fill="none" stroke-linecap="round"/><circle cx="64" cy="82" r="4" fill="#fff"/>',
    "Technology": '<rect x="42" y="42" width="44" height="44" rx="6" fill="none" stroke="#fff" stroke-width="6"/>'
                  '<rect x="54" y="54" width="20" height="20" rx="3" fill="#fff"/>'
                  '<path d="M54 32 V42 M74 32 V42 M54 86 V96 M74 86 V96 M32 54 H42 M32 74 H42 M86 54 H96 M86 74 H96" '
                  'stroke="#fff" stroke-width="5" stroke-linecap="round"/>',
    "Science": '<ellipse cx="64" cy="64" rx="32" ry="12" fill="none" stroke="#fff" stroke-width="5"/>'
               '<ellipse cx="64" cy="64" rx="32" ry="12" fill="none" stroke="#fff" stroke-width="5" '
               'transform="rotate(60 64 64)"/><ellipse cx="64" cy="64" rx="32" ry="12" fill="none" stroke="#fff" '
               'stroke-width="5" transform="rotate(-60 64 64)"/><circle cx="64" cy="64" r="7" fill="#fff"/>',
    "VideoGames": '<path d="M40 52 H88 Q100 52 100 66 L98 80 Q96 92 86 88 L78 78 H50 L42 88 Q32 92 30 80 L28 66 '
                  'Q28 52 40 52 Z" fill="#fff"/><path d="M42 66 H54 M48 60 V72" stroke="#5e35b1" stroke-width="5" '
                  'stroke-linecap="round"/><circle cx="80" cy="62" r="4" fill="#e5484d"/><circle cx="88" cy="70" '
                  'r="4" fill="#3d8bfd"/>',
    "Cooking": '<path d="M36 62 H92 V80 Q92 94 78 94 H50 Q36 94 36 80 Z" fill="#fff"/><path d="M30 62 H98" '
               'stroke="#fff" stroke-width="6" stroke-linecap="round"/><path d="M58 56 Q58 50 64 50 Q70 50 70 56" '
               'stroke="#fff" stroke-width="5" fill="none"/><path d="M52 44 Q48 38 52 32 M64 42 Q60 36 64 30 M76 44 '
               'Q72 38 76 32" stroke="#fff" stroke-width="4" fill="none" stroke-linecap="round" opacity="0.85"/>',
    "History": '<path d="M38 90 H90 M46 54 V86 M64 54 V86 M82 54 V86" stroke="#fff" stroke-width="7" '
               'stroke-linecap="round"/><path d="M36 52 L64 36 L92 52 Z" fill="#fff" stroke="#fff" stroke-width="4" '
               'stroke-linejoin="round"/>',
    "Geography": '<circle cx="64" cy="64" r="28" fill="none" stroke="#fff" stroke-width="6"/><path d="M36 64 H92 '
                 'M64 36 Q46 64 64 92 Q82 64 64 36 M42 48 H86 M42 80 H86" stroke="#fff" stroke-width="4" '
                 'fill="none"/>',
    "CinemaTV": '<rect x="34" y="54" width="60" height="38" rx="5" fill="#fff"/><path d="M34 40 L92 32 L94 44 '
                'L36 52 Z" fill="#fff"/><path d="M46 38 L52 48 M62 36 L68 46 M78 34 L84 44" stroke="#d81b60" '
                'stroke-width="4"/><path d="M58 64 V82 L74 73 Z" fill="#d81b60"/>',
    "English": '<path d="M36 92 L52 38 H58 L74 92 M42 74 H68" stroke="#fff" stroke-width="7" fill="none" '
               'stroke-linecap="round" stroke-linejoin="round"/><path d="M80 54 H94 M80 70 H94 M80 86 H94" '
               'stroke="#fff" stroke-width="6" stroke-linecap="round"/>',
    "ArtAndCulture": '<path d="M64 34 C36 34 30 58 34 72 C38 86 50 80 54 88 C58 98 76 96 88 86 C100 76 100 34 64 '
                     '34 Z" fill="#fff"/><circle cx="50" cy="56" r="6" fill="#e53935"/><circle cx="66" cy="48" '
                     'r="6" fill="#1e88e5"/><circle cx="82" cy="58" r="6" fill="#43a047"/><circle cx="80" cy="76" '
                     'r="6" fill="#fbc02d"/>',
    "Sports": '<circle cx="64" cy="64" r="28" fill="#fff"/><polygon points="64,52 75,60 71,73 57,73 53,60" '
              'fill="#29241f"/><path d="M64 52 V38 M75 60 L88 55 M71 73 L79 86 M57 73 L49 86 M53 60 L40 55" '
              'stroke="#29241f" stroke-width="3"/>',
    "Religious": '<path d="M36 94 H92 V68 Q92 50 64 36 Q36 50 36 68 Z" fill="#fff"/><path d="M64 22 V36" '
                 'stroke="#fff" stroke-width="5" stroke-linecap="round"/><path d="M54 94 V76 Q64 66 74 76 V94 Z" '
                 'fill="#5e35b1" opacity="0.55"/>',
    "Music": '<path d="M54 86 V44 L88 36 V78" stroke="#fff" stroke-width="6" fill="none" stroke-linejoin="round"/>'
             '<path d="M54 52 L88 44" stroke="#fff" stroke-width="6"/><ellipse cx="46" cy="86" rx="10" ry="8" '
             'fill="#fff"/><ellipse cx="80" cy="78" rx="10" ry="8" fill="#fff"/>',
}
TOPIC_COLOURS = ["#1e88e5", "#43a047", "#8e24aa", "#00897b", "#5e35b1", "#e8711a", "#8d6e63", "#039be5",
                 "#d81b60", "#7cb342", "#fb8c00", "#3949ab", "#00acc1", "#e53950"]


def topic_svg(index, english):
    a = Art(128)
    c = TOPIC_COLOURS[index % len(TOPIC_COLOURS)]
    glyph = TOPIC_GLYPHS[english]
    drop = glyph.replace('"#fff"', '"#000"')
    body = (a.shadow(66, 118, 48, 7) + a.circle(64, 62, 56, c)
            + f'<g transform="translate(0 -2)"><g transform="translate(2 3)" opacity="0.22">{drop}</g>{glyph}</g>')
    return a.document(128, 128, body)


def difficulty_svg(level):
    a = Art(128)
    body = ""
    for k in range(level):
        cx = 64 + (k - (level - 1) / 2) * 38
        body += a.poly(star_points(cx, 64, 18), "#fbc02d", width=3)
    return a.document(128, 128, body)


# --- Shop banners and pack boxes.
def gift_box(a, fill, ribbon):
    """A wrapped gift box with a bow, 240 x 240."""
    return (a.shadow(124, 214, 96, 12)
            + a.rect(40, 104, 160, 106, fill, rx=12, width=6)
            + a.rect(28, 80, 184, 40, light(fill, 0.15), rx=12, width=6)
            + a.rect(106, 80, 28, 130, ribbon, rim=False, width=5)
            + a.path("M120 80 C96 40 56 44 66 70 C72 84 100 84 120 80 Z", ribbon, width=5)
            + a.path("M120 80 C144 40 184 44 174 70 C168 84 140 84 120 80 Z", ribbon, width=5)
            + a.circle(120, 80, 12, ribbon, width=5)
            + a.sparkle(196, 49, 19) + a.sparkle(40, 51, 11, 0.8))


def pennant(a, x, y, fill):
    d = (f"M{x + 9} {y + 6} C{x + 40} {y - 6} {x + 64} {y + 22} {x + 100} {y + 8} L{x + 100} {y + 74} "
         f"C{x + 64} {y + 88} {x + 40} {y + 60} {x + 9} {y + 72} Z")
    return (a.rect(x, y, 9, 130, "#8d5a3b", rx=4, width=4) + a.path(d, fill, width=5)
            + a.poly(star_points(x + 54, y + 40, 18), "#ffffff", width=3, rim=False)
            + a.circle(x + 4.5, y - 2, 8, "#f2b533", width=3))
