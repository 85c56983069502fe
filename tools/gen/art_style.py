"""The one hand every generated picture is drawn with, shared by gen_art.py, gen_map_art.py and gen_mirzolan.py.

The rules: light comes from the top left; a body is filled with a gradient from a lit tint (top left) to a shade
(bottom right), outlined in ink at one weight for its canvas, edged inside with a rim of light on its lit side, and
set on a soft shadow that falls down and to the right. Nothing here is random, so the files are the same on every run.
"""
import math

INK = "#29241f"


def _rgb(c):
    c = c.lstrip("#")
    return [int(c[i:i + 2], 16) for i in (0, 2, 4)]


def mix(c, other, t):
    a, b = _rgb(c), _rgb(other)
    return "#" + "".join(f"{round(x + (y - x) * t):02x}" for x, y in zip(a, b))


def light(c, t=0.35):
    return mix(c, "#ffffff", t)


def shade(c, t=0.3):
    return mix(c, "#000000", t)


def outline_for(size):
    """The ink outline's weight for a canvas whose larger side is `size` px (4 px at 128)."""
    return round(size / 32, 1)


class Art:
    """Gathers the gradients one SVG document needs and hands out their references."""

    def __init__(self, size, prefix="a"):
        self.defs = {}
        self.size = size
        self.stroke = outline_for(size)
        self.prefix = prefix

    def _add(self, key, text_of):
        if key not in self.defs:
            self.defs[key] = text_of(f"{self.prefix}{len(self.defs)}")
        return self.defs[key].split('id="', 1)[1].split('"', 1)[0]

    def body(self, c, lit=0.38, dark=0.32):
        """A fill lit from the top left: a tint of `c` falling to its shade."""
        top, bottom = light(c, lit), shade(c, dark)
        ident = self._add(("body", top, c, bottom), lambda i: (
            f'<linearGradient id="{i}" x1="0.15" y1="0" x2="0.85" y2="1"><stop offset="0" stop-color="{top}"/>'
            f'<stop offset="0.45" stop-color="{c}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>'))
        return f"url(#{ident})"

    def vertical(self, top, bottom):
        ident = self._add(("vertical", top, bottom), lambda i: (
            f'<linearGradient id="{i}" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{top}"/>'
            f'<stop offset="1" stop-color="{bottom}"/></linearGradient>'))
        return f"url(#{ident})"

    def round_body(self, c, lit=0.55, dark=0.35):
        """A fill for round things (coins, faces, stones): a radial light near the top left."""
        top, bottom = light(c, lit), shade(c, dark)
        ident = self._add(("round", top, c, bottom), lambda i: (
            f'<radialGradient id="{i}" cx="0.36" cy="0.3" r="0.78"><stop offset="0" stop-color="{top}"/>'
            f'<stop offset="0.5" stop-color="{c}"/><stop offset="1" stop-color="{bottom}"/></radialGradient>'))
        return f"url(#{ident})"

    def rim_paint(self):
        ident = self._add(("rim",), lambda i: (
            f'<linearGradient id="{i}" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#ffffff" '
            f'stop-opacity="0.85"/><stop offset="0.45" stop-color="#ffffff" stop-opacity="0"/></linearGradient>'))
        return f"url(#{ident})"

    def shadow_paint(self):
        ident = self._add(("shadow",), lambda i: (
            f'<radialGradient id="{i}"><stop offset="0" stop-color="#000000" stop-opacity="0.38"/>'
            f'<stop offset="0.6" stop-color="#000000" stop-opacity="0.18"/>'
            f'<stop offset="1" stop-color="#000000" stop-opacity="0"/></radialGradient>'))
        return f"url(#{ident})"

    def glow_paint(self, c):
        ident = self._add(("glow", c), lambda i: (
            f'<radialGradient id="{i}"><stop offset="0" stop-color="{c}" stop-opacity="0.9"/>'
            f'<stop offset="1" stop-color="{c}" stop-opacity="0"/></radialGradient>'))
        return f"url(#{ident})"

    # --- Drawing

    def shape(self, tag, attrs, c, rim=True, outline=True, fill=None, width=None):
        """One body in the house style: gradient fill, a rim of light inside its lit edge, the ink outline."""
        w = width if width is not None else self.stroke
        fill = fill or self.body(c)
        out = [f'<{tag} {attrs} fill="{fill}"/>']
        if rim:
            out.append(f'<{tag} {attrs} fill="none" stroke="{self.rim_paint()}" stroke-width="{w * 2.6:.1f}" '
                       f'stroke-linejoin="round"/>')
        if outline:
            out.append(f'<{tag} {attrs} fill="none" stroke="{INK}" stroke-width="{w}" stroke-linejoin="round" '
                       f'stroke-linecap="round"/>')
        return "".join(out)

    def path(self, d, c, **kw):
        return self.shape("path", f'd="{d}"', c, **kw)

    def poly(self, points, c, **kw):
        return self.shape("polygon", f'points="{points}"', c, **kw)

    def rect(self, x, y, w, h, c, rx=0, **kw):
        return self.shape("rect", f'x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}"', c, **kw)

    def circle(self, cx, cy, r, c, **kw):
        kw.setdefault("fill", self.round_body(c))
        return self.shape("circle", f'cx="{cx}" cy="{cy}" r="{r}"', c, **kw)

    def ellipse(self, cx, cy, rx, ry, c, **kw):
        kw.setdefault("fill", self.round_body(c))
        return self.shape("ellipse", f'cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}"', c, **kw)

    def shadow(self, cx, cy, rx, ry):
        """The soft shadow under a body; the light is top left, so it falls a little to the right."""
        return f'<ellipse cx="{cx + rx * 0.08:.1f}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{self.shadow_paint()}"/>'

    def sparkle(self, cx, cy, r, opacity=0.95):
        """A four-pointed glint, the highlight on shiny things."""
        k = r * 0.22
        return (f'<path d="M{cx} {cy - r} Q{cx + k} {cy - k} {cx + r} {cy} Q{cx + k} {cy + k} {cx} {cy + r} '
                f'Q{cx - k} {cy + k} {cx - r} {cy} Q{cx - k} {cy - k} {cx} {cy - r} Z" fill="#ffffff" '
                f'opacity="{opacity}"/>')

    def gloss(self, d, opacity=0.35):
        """A soft white sheen laid over the lit part of a body."""
        return f'<path d="{d}" fill="#ffffff" opacity="{opacity}"/>'

    def document(self, w, h, body, view=None):
        view = view or f"0 0 {w} {h}"
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="{view}">'
                f'<defs>{"".join(self.defs.values())}</defs>{body}</svg>\n')


def star_points(cx, cy, r, inner=0.45, points=5, turn=0.0):
    pts = []
    for k in range(points * 2):
        a = -math.pi / 2 + turn + k * math.pi / points
        rr = r if k % 2 == 0 else r * inner
        pts.append(f"{cx + rr * math.cos(a):.1f},{cy + rr * math.sin(a):.1f}")
    return " ".join(pts)
