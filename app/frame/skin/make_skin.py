#!/usr/bin/env python3
"""Paints the window skin's images (our own art) into this folder.

Run it after changing a colour or a shape; the PNGs it writes are committed so
the build needs no Python. Shapes are drawn with 4x4 supersampling for smooth
edges; only the standard library is used (zlib for the PNG stream).
"""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SS = 4  # supersampling per axis


def png(path, width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b, a) 0..255."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(os.path.join(HERE, path), "wb") as f:
        f.write(data)


def hexrgb(s):
    s = s.lstrip("#")
    return tuple(int(s[i:i + 2], 16) for i in (0, 2, 4))


def lerp(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0, 0, 0, 0) for _ in range(w)] for _ in range(h)]

    def over(self, x, y, rgb, alpha):
        """Source-over compositing of one colour with coverage alpha 0..1."""
        if alpha <= 0:
            return
        r, g, b, a = self.px[y][x]
        sa = alpha
        da = a / 255.0
        oa = sa + da * (1 - sa)
        if oa <= 0:
            return
        out = tuple((c_s * sa + c_d * da * (1 - sa)) / oa for c_s, c_d in zip(rgb, (r, g, b)))
        self.px[y][x] = (round(out[0]), round(out[1]), round(out[2]), round(oa * 255))

    def shape(self, inside, colour_at, opacity=1.0):
        """Fills the pixels whose samples satisfy inside(x, y) (float coords)."""
        for y in range(self.h):
            for x in range(self.w):
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if inside(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS):
                            hits += 1
                if hits:
                    self.over(x, y, colour_at(x, y), opacity * hits / (SS * SS))


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def segment(ax, ay, bx, by, half_width):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        px, py = ax + t * dx, ay + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= half_width ** 2
    return inside


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def solid(rgb):
    return lambda x, y: rgb


def vgradient(top, bottom, y0, y1):
    return lambda x, y: lerp(top, bottom, min(1.0, max(0.0, (y - y0) / max(1, y1 - y0))))


# Palette: a quiet jade green that goes with the calendar's green selection.
CAPTION_TOP = hexrgb("#3FA873")
CAPTION_BOTTOM = hexrgb("#1D7447")
FRAME = hexrgb("#1D7447")
WHITE = (255, 255, 255)
CLOSE_HOT = hexrgb("#D9443A")
CLOSE_DOWN = hexrgb("#A8281F")

BTN_W, BTN_H = 24, 18
CAPTION_H = 26


def glyph(kind, ox):
    """Returns the shape of a caption button's symbol, offset by ox."""
    cx, cy = ox + BTN_W / 2, BTN_H / 2
    if kind == "close":
        return union(segment(cx - 4, cy - 4, cx + 4, cy + 4, 1.0),
                     segment(cx + 4, cy - 4, cx - 4, cy + 4, 1.0))
    if kind == "max":
        outer = rect(cx - 5, cy - 4.5, cx + 5, cy + 4.5)
        return minus(outer, rect(cx - 4, cy - 2, cx + 4, cy + 3.5))
    if kind == "restore":
        back = minus(rect(cx - 2, cy - 5, cx + 5, cy + 1), rect(cx - 1, cy - 3, cx + 4, cy))
        front_outer = rect(cx - 5, cy - 2, cx + 2, cy + 4.5)
        front = minus(front_outer, rect(cx - 4, cy, cx + 1, cy + 3.5))
        return union(minus(back, front_outer), front)
    if kind == "min":
        return rect(cx - 5, cy + 2.5, cx + 5, cy + 4.5)
    if kind == "rollup":
        # A chevron pointing up: the window folds into its caption bar.
        return union(segment(cx - 5, cy + 2.5, cx, cy - 2.5, 1.0),
                     segment(cx, cy - 2.5, cx + 5, cy + 2.5, 1.0))
    if kind == "rolldown":
        return union(segment(cx - 5, cy - 2.5, cx, cy + 2.5, 1.0),
                     segment(cx, cy + 2.5, cx + 5, cy - 2.5, 1.0))
    if kind == "tray":
        # A small bar in the lower right corner with an arrow dropping into it.
        return union(rect(cx + 0.5, cy + 3, cx + 6, cy + 5),
                     segment(cx - 4, cy - 4, cx + 2, cy + 1.5, 1.0),
                     segment(cx + 2, cy + 1.5, cx + 2, cy - 2, 1.0),
                     segment(cx + 2, cy + 1.5, cx - 1.5, cy + 1.5, 1.0))
    raise ValueError(kind)


def caption_button(kind):
    """Three states side by side: normal, hot (the glow under the pointer), pressed."""
    c = Canvas(BTN_W * 3, BTN_H)
    hot = CLOSE_HOT if kind == "close" else lerp(CAPTION_TOP, WHITE, 0.35)
    down = CLOSE_DOWN if kind == "close" else lerp(CAPTION_BOTTOM, (0, 0, 0), 0.25)
    for state in range(3):
        ox = state * BTN_W
        if state == 1:
            # Glow: a soft halo, then the lit face.
            c.shape(rounded_rect(ox + 0.5, 0.5, ox + BTN_W - 0.5, BTN_H - 0.5, 4), solid(WHITE), 0.25)
            c.shape(rounded_rect(ox + 1.5, 1.5, ox + BTN_W - 1.5, BTN_H - 1.5, 3), solid(hot), 0.9)
        elif state == 2:
            c.shape(rounded_rect(ox + 1.5, 1.5, ox + BTN_W - 1.5, BTN_H - 1.5, 3), solid(down), 0.95)
        # A faint shadow keeps the symbol readable on the lit face.
        shadow = glyph(kind, ox)
        c.shape(lambda x, y, s=shadow: s(x - 1, y - 1), solid((0, 0, 0)), 0.25)
        c.shape(glyph(kind, ox), solid(WHITE))
    png("caption_%s.png" % kind, c.w, c.h, c.px)


def caption_bar():
    # A vertical strip stretched across the caption; a light line on top.
    c = Canvas(1, CAPTION_H)
    c.shape(rect(0, 0, 1, CAPTION_H), vgradient(CAPTION_TOP, CAPTION_BOTTOM, 0, CAPTION_H - 1))
    c.shape(rect(0, 0, 1, 1), solid(WHITE), 0.35)
    png("caption.png", c.w, c.h, c.px)


def panel():
    # Nine-slice source, 3-pixel margins: an outer line, a white inner line, a
    # very light face.
    n = 9
    c = Canvas(n, n)
    c.shape(rect(0, 0, n, n), solid(hexrgb("#9DBFA9")))
    c.shape(rect(1, 1, n - 1, n - 1), solid(WHITE))
    c.shape(rect(2, 2, n - 1, n - 1), solid(hexrgb("#F3F7F4")))
    png("panel.png", c.w, c.h, c.px)


def status_bar():
    h = 19
    c = Canvas(1, h)
    c.shape(rect(0, 0, 1, h), vgradient(hexrgb("#F1F6F2"), hexrgb("#D6E4DA"), 0, h - 1))
    c.shape(rect(0, 0, 1, 1), solid(hexrgb("#9DBFA9")))
    png("statusbar.png", c.w, c.h, c.px)


def size_grip():
    # Six dots in a falling staircase, each with a light highlight.
    n = 12
    c = Canvas(n, n)
    dots = [(9, 9), (5, 9), (1, 9), (9, 5), (5, 5), (9, 1)]
    for x, y in dots:
        c.shape(rect(x + 1, y + 1, x + 3, y + 3), solid(WHITE))
        c.shape(rect(x, y, x + 2, y + 2), solid(hexrgb("#6F9A7F")))
    png("sizegrip.png", c.w, c.h, c.px)


if __name__ == "__main__":
    for kind in ("close", "max", "restore", "min", "rollup", "rolldown", "tray"):
        caption_button(kind)
    caption_bar()
    panel()
    status_bar()
    size_grip()
