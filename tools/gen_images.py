#!/usr/bin/python3
"""Paints every editor image of Thudmaker into resources/img/grindwerk/.

The list of images (resource number, file name, width, height, frame count) is
resources/img/grindwerk/images.list; this script paints each file at exactly
that size, frames stacked vertically. Output is deterministic: the same PNG
bytes on every run (fixed noise seeds, no time stamps in the files).

Look: a dark industrial panel of brushed metal with recessed section plates,
screws and engraved section titles; knobs with a dark groove, a lit value arc
in the colour of their family and a bright pointer; switches and buttons that
light up amber (power switches green) when engaged; dark glass displays with a
faint grid.

Run from the repository root with Debian's Python (python3-pil, python3-numpy):
    /usr/bin/python3 tools/gen_images.py                     # writes every image
    /usr/bin/python3 tools/gen_images.py --preview out/preview.png
    /usr/bin/python3 tools/gen_images.py --preview-about out/about.png
The previews compose the synth page (or the about page) from the painted images
at their editor positions, with white placeholder texts where the editor draws
its labels and value captions.
"""
import argparse
import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
IMG_DIR = os.path.join(ROOT, "resources", "img", "grindwerk")
LIST_FILE = os.path.join(IMG_DIR, "images.list")

FONT_DIR_LIB = "/usr/share/fonts/truetype/liberation/"
FONT_DIR_DJV = "/usr/share/fonts/truetype/dejavu/"
SANS = FONT_DIR_LIB + "LiberationSans-Regular.ttf"
SANS_BOLD = FONT_DIR_LIB + "LiberationSans-Bold.ttf"
NARROW_BOLD = FONT_DIR_LIB + "LiberationSansNarrow-Bold.ttf"
WIDE_BOLD = FONT_DIR_DJV + "DejaVuSans-Bold.ttf"

# Knob sweep: frame 0 at 7 o'clock, the last frame at 5 o'clock (degrees,
# clockwise from 12 o'clock).
SWEEP_START = -150.0
SWEEP_END = 150.0

# Colours, linear 0..1 RGB.
AMBER = (1.0, 0.66, 0.22)
POWER_GREEN = (0.40, 1.0, 0.42)
ALERT_RED = (1.0, 0.30, 0.22)
ACCENTS = {
    "pitch": (1.0, 0.62, 0.18),
    "disto": (1.0, 0.30, 0.20),
    "filter": (0.22, 0.80, 1.0),
    "osc": (0.55, 0.92, 0.30),
    "lfo": (0.62, 0.50, 1.0),
    "envvol": (1.0, 0.82, 0.25),
    "envfilt": (0.30, 0.72, 1.0),
    "unison": (1.0, 0.36, 0.72),
    "modfx": (0.78, 0.42, 1.0),
    "eq": (0.35, 0.92, 0.55),
    "out": (0.80, 0.88, 1.0),
    "bass": (1.0, 0.46, 0.16),
}


# ---------------------------------------------------------------------------
# Drawing core: premultiplied RGBA float layers and signed-distance shapes.


class Layer:
    """Premultiplied RGBA, float32, shape (h, w, 4)."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = np.zeros((h, w, 4), np.float32)

    def paint(self, cov, color, alpha=1.0):
        a = np.clip(cov * alpha, 0.0, 1.0).astype(np.float32)
        if np.ndim(a) == 0:
            a = np.full((self.h, self.w), a, np.float32)
        col = np.asarray(color, np.float32)
        if col.ndim == 1:
            col = col[None, None, :]
        src_rgb = col * a[..., None]
        inv = (1.0 - a)[..., None]
        self.px[..., :3] = src_rgb + self.px[..., :3] * inv
        self.px[..., 3] = a + self.px[..., 3] * inv[..., 0]

    def paste(self, other, x, y):
        """Composites another layer over this one with its top-left at (x, y)."""
        h, w = other.h, other.w
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(self.w, x + w), min(self.h, y + h)
        if x1 <= x0 or y1 <= y0:
            return
        src = other.px[y0 - y:y1 - y, x0 - x:x1 - x]
        dst = self.px[y0:y1, x0:x1]
        inv = 1.0 - src[..., 3:4]
        self.px[y0:y1, x0:x1] = src + dst * inv

    def to_image(self):
        a = self.px[..., 3]
        rgb = self.px[..., :3] / np.maximum(a, 1e-6)[..., None]
        out = np.zeros((self.h, self.w, 4), np.uint8)
        out[..., :3] = np.round(np.clip(rgb, 0, 1) * 255.0).astype(np.uint8)
        out[..., 3] = np.round(np.clip(a, 0, 1) * 255.0).astype(np.uint8)
        out[out[..., 3] == 0, :3] = 0
        return out


def grid(w, h):
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float32)
    return xs + 0.5, ys + 0.5


def cov(d):
    """Coverage from a signed distance in pixels (negative inside)."""
    return np.clip(0.5 - d, 0.0, 1.0)


def sd_circle(X, Y, cx, cy, r):
    return np.hypot(X - cx, Y - cy) - r


def sd_box(X, Y, x0, y0, x1, y1, r=0.0):
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    hx, hy = (x1 - x0) / 2.0 - r, (y1 - y0) / 2.0 - r
    qx, qy = np.abs(X - cx) - hx, np.abs(Y - cy) - hy
    outside = np.hypot(np.maximum(qx, 0), np.maximum(qy, 0))
    inside = np.minimum(np.maximum(qx, qy), 0)
    return outside + inside - r


def sd_segment(X, Y, ax, ay, bx, by, w):
    px, py = X - ax, Y - ay
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy
    t = np.clip((px * dx + py * dy) / ll, 0, 1) if ll > 0 else 0.0
    return np.hypot(px - t * dx, py - t * dy) - w / 2.0


def polar(X, Y, cx, cy):
    """Radius and angle in degrees clockwise from 12 o'clock."""
    dx, dy = X - cx, Y - cy
    return np.hypot(dx, dy), np.degrees(np.arctan2(dx, -dy))


def point_at(cx, cy, r, deg):
    a = math.radians(deg)
    return cx + r * math.sin(a), cy - r * math.cos(a)


def sd_arc(X, Y, cx, cy, r, w, a0, a1):
    """Ring segment of radius r and width w from angle a0 to a1 (round ends)."""
    lo, hi = min(a0, a1), max(a0, a1)
    rho, th = polar(X, Y, cx, cy)
    band = np.abs(rho - r) - w / 2.0
    ax, ay = point_at(cx, cy, r, lo)
    bx, by = point_at(cx, cy, r, hi)
    caps = np.minimum(np.hypot(X - ax, Y - ay), np.hypot(X - bx, Y - by)) - w / 2.0
    inside = (th >= lo) & (th <= hi)
    return np.where(inside, band, caps)


def blur(a, sigma):
    """Separable Gaussian blur of a 2-D array (edges clamped)."""
    if sigma <= 0:
        return a
    rad = max(1, int(math.ceil(sigma * 3)))
    k = np.exp(-0.5 * (np.arange(-rad, rad + 1) / sigma) ** 2).astype(np.float32)
    k /= k.sum()
    out = a.astype(np.float32)
    for axis in (0, 1):
        pad = [(0, 0), (0, 0)]
        pad[axis] = (rad, rad)
        p = np.pad(out, pad, mode="edge")
        acc = np.zeros_like(out)
        n = out.shape[axis]
        for i, kv in enumerate(k):
            sl = [slice(None), slice(None)]
            sl[axis] = slice(i, i + n)
            acc += kv * p[tuple(sl)]
        out = acc
    return out


def shift(a, dx, dy):
    """Moves a 2-D array by whole pixels, filling with 0."""
    out = np.zeros_like(a)
    h, w = a.shape
    xs0, xs1 = max(0, -dx), min(w, w - dx)
    ys0, ys1 = max(0, -dy), min(h, h - dy)
    out[ys0 + dy:ys1 + dy, xs0 + dx:xs1 + dx] = a[ys0:ys1, xs0:xs1]
    return out


def polygon_mask(w, h, points, ss=8):
    """Antialiased polygon coverage by supersampling."""
    img = Image.new("L", (w * ss, h * ss), 0)
    ImageDraw.Draw(img).polygon([(x * ss, y * ss) for x, y in points], fill=255)
    a = np.asarray(img, np.float32).reshape(h, ss, w, ss).mean(axis=(1, 3))
    return a / 255.0


_fonts = {}


def font(path, size):
    key = (path, size)
    if key not in _fonts:
        _fonts[key] = ImageFont.truetype(path, size)
    return _fonts[key]


def text_width(text, path, size, spacing=0.0):
    f = font(path, size)
    if spacing == 0:
        return f.getlength(text)
    return sum(f.getlength(c) for c in text) + spacing * (len(text) - 1)


def text_mask(w, h, text, path, size, x, y, spacing=0.0, align="left", ss=1):
    """Coverage of a text line; (x, y) is the left (or centre/right) of the
    line at the top of its capitals."""
    f = font(path, size * ss)
    tw = text_width(text, path, size * ss, spacing * ss) / ss
    if align == "center":
        x -= tw / 2.0
    elif align == "right":
        x -= tw
    img = Image.new("L", (w * ss, h * ss), 0)
    d = ImageDraw.Draw(img)
    cap_top = f.getbbox("H")[1]
    cx = x * ss
    ty = y * ss - cap_top
    if spacing == 0:
        d.text((cx, ty), text, font=f, fill=255)
    else:
        for c in text:
            d.text((cx, ty), c, font=f, fill=255)
            cx += f.getlength(c) + spacing * ss
    a = np.asarray(img, np.float32) / 255.0
    if ss > 1:
        a = a.reshape(h, ss, w, ss).mean(axis=(1, 3))
    return a


def cap_height(path, size):
    b = font(path, size).getbbox("H")
    return b[3] - b[1]


def mix(c1, c2, t):
    return tuple(a + (b - a) * t for a, b in zip(c1, c2))


def scale(c, k):
    return tuple(min(1.0, v * k) for v in c)


def brushed(w, h, seed, streak=48, strength=1.0):
    """Horizontal brushed-metal noise, roughly zero mean, amplitude about 1."""
    rs = np.random.RandomState(seed)
    n = rs.standard_normal((h, w + streak)).astype(np.float32)
    c = np.cumsum(n, axis=1)
    s = (c[:, streak:] - c[:, :-streak]) / math.sqrt(streak)
    fine = rs.standard_normal((h, w)).astype(np.float32) * 0.35
    return (s * 0.8 + fine) * strength


def save(layer_or_array, rel, opaque=False):
    arr = layer_or_array.to_image() if isinstance(layer_or_array, Layer) else layer_or_array
    path = os.path.join(IMG_DIR, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if opaque:
        img = Image.fromarray(arr[..., :3].copy(), "RGB")
    else:
        img = Image.fromarray(arr, "RGBA")
    img.save(path, format="PNG", optimize=True)


def stack(frames):
    return np.concatenate([f.to_image() if isinstance(f, Layer) else f for f in frames], axis=0)


# ---------------------------------------------------------------------------
# Knobs.


def knob_geometry(s):
    ring_w = 0.075 * s + 0.4
    r_ring = s / 2.0 - ring_w / 2.0 - 0.6
    gap = 1.2 + 0.025 * s
    r_body = r_ring - ring_w / 2.0 - gap
    return ring_w, r_ring, r_body, r_body * 0.70


def knob_static(s):
    """Shadow, groove and the fixed-light shading of the knob (layers that do
    not turn)."""
    X, Y = grid(s, s)
    c = s / 2.0
    ring_w, r_ring, r_body, r_cap = knob_geometry(s)
    base = Layer(s, s)
    shadow = blur(cov(sd_circle(X, Y, c, c + 0.08 * s, r_body + 0.5)), 0.05 * s)
    base.paint(shadow, (0, 0, 0), 0.75)
    base.paint(cov(sd_arc(X, Y, c, c, r_ring, ring_w + 1.2, SWEEP_START, SWEEP_END)),
               (0.20, 0.21, 0.23), 0.55)
    base.paint(cov(sd_arc(X, Y, c, c, r_ring, ring_w, SWEEP_START, SWEEP_END)),
               (0.035, 0.038, 0.043))
    return base


def knob_frame(s, accent, base, angle, arc_from, dots=None):
    X, Y = grid(s, s)
    c = s / 2.0
    ring_w, r_ring, r_body, r_cap = knob_geometry(s)
    rho, th = polar(X, Y, c, c)
    L = Layer(s, s)
    L.px[:] = base.px
    # Value indication on the groove.
    if dots is None:
        arc = cov(sd_arc(X, Y, c, c, r_ring, ring_w * 0.8, arc_from, angle))
        L.paint(blur(arc, ring_w * 0.55), accent, 0.55)
        L.paint(arc, accent)
        L.paint(cov(sd_arc(X, Y, c, c, r_ring, ring_w * 0.3, arc_from, angle)), (1, 1, 1), 0.35)
    else:
        for d in dots:
            px, py = point_at(c, c, r_ring, d)
            lit = abs(d - angle) < 1e-6
            m = cov(sd_circle(X, Y, px, py, ring_w * (0.55 if lit else 0.4)))
            if lit:
                L.paint(blur(m, ring_w * 0.6), accent, 0.7)
                L.paint(m, mix(accent, (1, 1, 1), 0.2))
            else:
                L.paint(m, (0.30, 0.31, 0.33))
    # Body: dark knurled skirt lit from above.
    ny = (Y - c) / max(r_body, 1e-3)
    body = cov(sd_circle(X, Y, c, c, r_body))
    skirt = 0.115 - 0.05 * ny
    knurl_n = max(12, int(round(r_body * 1.6)))
    knurl = np.cos(np.radians(th - angle) * knurl_n)
    skirt = skirt + 0.022 * knurl * np.clip((rho - r_cap) / 2.0, 0, 1)
    L.paint(body, np.repeat(skirt[..., None], 3, axis=2) * np.array([1.0, 1.02, 1.07], np.float32))
    rim = cov(np.abs(rho - (r_body - 0.6)) - 0.5) * body
    L.paint(rim, (0.55, 0.57, 0.60), np.clip(-ny, 0, 1) * 0.55)
    # Cap: brushed metal with a fixed conic sheen.
    capc = cov(sd_circle(X, Y, c, c, r_cap))
    rad = np.radians(th)
    sheen = 0.22 + 0.065 * np.cos(2.0 * (rad + 0.55)) + 0.04 * np.cos(4.0 * (rad + 0.2)) - 0.05 * ny
    L.paint(cov(sd_circle(X, Y, c, c + 0.6, r_cap + 0.6)), (0.02, 0.02, 0.02), 0.8)
    L.paint(capc, np.repeat(sheen[..., None], 3, axis=2) * np.array([1.0, 1.02, 1.06], np.float32))
    L.paint(cov(np.abs(rho - (r_cap - 0.5)) - 0.45) * capc, (0.7, 0.72, 0.76),
            np.clip(-ny, 0, 1) * 0.35)
    # Pointer.
    pw = max(1.7, 0.055 * s)
    ax, ay = point_at(c, c, r_cap * 0.18, angle)
    bx, by = point_at(c, c, r_body - 0.9, angle)
    L.paint(cov(sd_segment(X, Y, ax, ay, bx, by, pw + 1.6)), (0, 0, 0), 0.75)
    L.paint(cov(sd_segment(X, Y, ax, ay, bx, by, pw)), mix((1, 1, 1), accent, 0.25))
    return L


def knob_strip(s, accent, frames=128, bipolar=False, stepped=False):
    base = knob_static(s)
    span = SWEEP_END - SWEEP_START
    if stepped:
        if frames == 2:
            angles = [-120.0, 120.0]
        else:
            angles = [SWEEP_START + span * i / (frames - 1) for i in range(frames)]
        return stack([knob_frame(s, accent, base, a, a, dots=angles) for a in angles])
    out = []
    for i in range(frames):
        a = SWEEP_START + span * i / (frames - 1)
        out.append(knob_frame(s, accent, base, a, 0.0 if bipolar else SWEEP_START))
    return stack(out)


# (number, accent family, bipolar)
KNOBS = {
    1001: ("pitch", False), 1002: ("disto", False), 1003: ("pitch", True),
    1005: ("filter", False), 1006: ("filter", False), 1007: ("osc", True),
    1008: ("osc", False), 1009: ("osc", False), 1010: ("lfo", False),
    1011: ("envvol", False), 1012: ("envfilt", False), 1013: ("unison", False),
    1017: ("unison", False), 1018: ("modfx", False), 1019: ("modfx", False),
    1020: ("disto", False), 1021: ("disto", False), 1022: ("disto", False),
    1032: ("eq", True), 1033: ("eq", True), 1034: ("eq", True), 1035: ("eq", True),
    1036: ("out", False), 1037: ("out", False), 1038: ("out", True), 1039: ("out", False),
    1040: ("pitch", True), 1041: ("bass", False), 1043: ("filter", False),
}
STEPPED_KNOBS = {1014: "unison", 1042: "modfx", 1044: "filter"}


# ---------------------------------------------------------------------------
# Buttons, switches and tabs.


def button_face(L, X, Y, w, h, r, pressed, lit_tint=None):
    L.paint(cov(sd_box(X, Y, 0, 0, w, h, r)), (0.015, 0.016, 0.018))
    face = cov(sd_box(X, Y, 1, 1, w - 1, h - 1, r - 0.6))
    t = (Y - 1) / max(h - 2, 1)
    if pressed:
        top, bot = 0.12, 0.17
    else:
        top, bot = 0.27, 0.155
    g = top + (bot - top) * t
    col = np.repeat(g[..., None], 3, axis=2) * np.array([1.0, 1.02, 1.06], np.float32)
    if lit_tint is not None:
        glow = np.exp(-(((X - w / 2) / (w * 0.55)) ** 2 + ((Y - h / 2) / (h * 0.7)) ** 2))
        col = col + glow[..., None] * np.array(lit_tint, np.float32) * 0.16
    L.paint(face, col)
    if not pressed:
        hl = cov(np.abs(Y - 1.5) - 0.5) * cov(sd_box(X, Y, 1, 1, w - 1, h - 1, r - 0.6))
        L.paint(hl, (0.55, 0.57, 0.6), 0.45)
    else:
        sh = cov(np.abs(Y - 1.5) - 0.5) * face
        L.paint(sh, (0, 0, 0), 0.5)


def text_layer_paint(L, mask, color, glow=0.0, glow_color=None):
    if glow > 0:
        L.paint(blur(mask, 1.4), glow_color or color, glow)
    L.paint(mask, color)


def fit_font(text, path, w, h, max_size):
    size = max_size
    while size > 6 and (text_width(text, path, size, 0.6) > w or cap_height(path, size) > h):
        size -= 1
    return size


def labeled_button(w, h, text, lit, pressed, accent=AMBER, led=True, path=NARROW_BOLD,
                   max_size=11):
    X, Y = grid(w, h)
    r = 3.0 if h <= 24 else 4.0
    L = Layer(w, h)
    button_face(L, X, Y, w, h, r, pressed, accent if lit else None)
    led_h = 2.0 if h <= 24 else 3.0
    led_y = h - 3.0 - led_h if led else h
    text_area = (led_y - 2.0) if led else h - 2.0
    size = fit_font(text, path, w - 8, text_area - 5, max_size)
    ch = cap_height(path, size)
    ty = 2.0 + (text_area - 2.0 - ch) / 2.0 + (1 if pressed else 0)
    if not led:
        ty = (h - ch) / 2.0 + (1 if pressed else 0)
    m = text_mask(w, h, text, path, size, w / 2.0, ty, spacing=0.6, align="center")
    if lit:
        text_layer_paint(L, m, mix(accent, (1, 1, 1), 0.3), 0.65, accent)
    else:
        L.paint(shift(m, 0, 1), (0, 0, 0), 0.6)
        L.paint(m, (0.66, 0.68, 0.71))
    if led:
        lx0, lx1 = w * 0.28, w * 0.72
        strip = cov(sd_box(X, Y, lx0, led_y, lx1, led_y + led_h, led_h / 2))
        if lit:
            L.paint(blur(strip, 1.5), accent, 0.8)
            L.paint(strip, mix(accent, (1, 1, 1), 0.35))
        else:
            L.paint(strip, (0.06, 0.055, 0.05))
            L.paint(cov(sd_box(X, Y, lx0, led_y + led_h - 0.6, lx1, led_y + led_h + 0.4, 0)) * strip,
                    (0.3, 0.3, 0.3), 0.3)
    return L


def toggle_strip(w, h, text, accent=AMBER, **kw):
    return stack([labeled_button(w, h, text, False, False, accent, **kw),
                  labeled_button(w, h, text, True, True, accent, **kw)])


def momentary_strip(w, h, text, accent=AMBER, **kw):
    return stack([labeled_button(w, h, text, False, False, accent, led=False, **kw),
                  labeled_button(w, h, text, True, True, accent, led=False, **kw)])


def power_switch(s, on):
    X, Y = grid(s, s)
    c = s / 2.0
    L = Layer(s, s)
    L.paint(blur(cov(sd_circle(X, Y, c, c + 0.8, c - 1.0)), 0.8), (0, 0, 0), 0.7)
    L.paint(cov(sd_circle(X, Y, c, c, c - 1.0)), (0.015, 0.016, 0.018))
    ny = (Y - c) / c
    face = cov(sd_circle(X, Y, c, c, c - 2.0))
    g = 0.20 - 0.09 * ny
    L.paint(face, np.repeat(g[..., None], 3, axis=2) * np.array([1, 1.02, 1.06], np.float32))
    lr = c * 0.42
    led = cov(sd_circle(X, Y, c, c, lr))
    L.paint(cov(sd_circle(X, Y, c, c, lr + 1.0)), (0.02, 0.02, 0.02), 0.9)
    if on:
        L.paint(blur(led, 1.8), POWER_GREEN, 0.9)
        L.paint(led, mix(POWER_GREEN, (1, 1, 1), 0.25))
    else:
        L.paint(led, (0.10, 0.16, 0.10))
    L.paint(cov(sd_circle(X, Y, c - lr * 0.35, c - lr * 0.4, lr * 0.33)), (1, 1, 1),
            0.55 if on else 0.18)
    return L


def arrow_button(s, direction, pressed):
    """direction: 'up', 'down', 'left', 'right'."""
    X, Y = grid(s, s)
    L = Layer(s, s)
    button_face(L, X, Y, s, s, 3.0, pressed)
    c = s / 2.0 + (0.5 if pressed else 0.0)
    a = s * 0.24
    pts = {"up": [(c, c - a), (c + a * 1.1, c + a * 0.6), (c - a * 1.1, c + a * 0.6)],
           "down": [(c, c + a), (c + a * 1.1, c - a * 0.6), (c - a * 1.1, c - a * 0.6)],
           "left": [(c - a, c), (c + a * 0.6, c - a * 1.1), (c + a * 0.6, c + a * 1.1)],
           "right": [(c + a, c), (c - a * 0.6, c - a * 1.1), (c - a * 0.6, c + a * 1.1)]}[direction]
    m = polygon_mask(s, s, pts)
    if pressed:
        text_layer_paint(L, m, mix(AMBER, (1, 1, 1), 0.3), 0.7, AMBER)
    else:
        L.paint(shift(m, 0, 1), (0, 0, 0), 0.6)
        L.paint(m, (0.70, 0.72, 0.75))
    return L


def arrow_strip(s, direction):
    return stack([arrow_button(s, direction, False), arrow_button(s, direction, True)])


def tab(w, h, text, selected):
    X, Y = grid(w, h)
    L = Layer(w, h)
    r = 6.0
    # Hangs from the panel: square top, rounded bottom corners.
    shape = np.maximum(sd_box(X, Y, 0, -r, w, h, r), -Y)
    L.paint(cov(shape), (0.015, 0.016, 0.018))
    inner = np.maximum(sd_box(X, Y, 1, -r, w - 1, h - 1, r - 1), -Y)
    t = Y / h
    if selected:
        g = 0.155 - 0.03 * t
    else:
        g = 0.085 - 0.02 * t
    L.paint(cov(inner), np.repeat(g[..., None], 3, axis=2) * np.array([1, 1.02, 1.06], np.float32))
    size = 12
    ch = cap_height(SANS_BOLD, size)
    m = text_mask(w, h, text, SANS_BOLD, size, w / 2.0, (h - ch) / 2.0 - 1, spacing=1.5,
                  align="center")
    if selected:
        text_layer_paint(L, m, mix(AMBER, (1, 1, 1), 0.3), 0.6, AMBER)
        bar = cov(sd_box(X, Y, 14, h - 4.5, w - 14, h - 2.5, 1.0))
        L.paint(blur(bar, 1.5), AMBER, 0.8)
        L.paint(bar, mix(AMBER, (1, 1, 1), 0.3))
    else:
        L.paint(m, (0.48, 0.50, 0.53))
        L.paint(cov(np.abs(Y - 0.5) - 0.5), (0, 0, 0), 0.6)
    return L


# ---------------------------------------------------------------------------
# Slider.


def slider_handle():
    s = 14
    X, Y = grid(s, s)
    c = s / 2.0
    L = Layer(s, s)
    L.paint(blur(cov(sd_circle(X, Y, c, c + 0.8, 6.0)), 0.8), (0, 0, 0), 0.8)
    L.paint(cov(sd_circle(X, Y, c, c, 6.4)), (0.015, 0.016, 0.018))
    ny = (Y - c) / c
    g = 0.42 - 0.16 * ny
    L.paint(cov(sd_circle(X, Y, c, c, 5.4)), np.repeat(g[..., None], 3, axis=2))
    m = cov(sd_circle(X, Y, c, c, 2.0))
    L.paint(blur(m, 1.0), ACCENTS["filter"], 0.6)
    L.paint(m, mix(ACCENTS["filter"], (1, 1, 1), 0.2))
    return L


def slider_track(w):
    h = 14
    X, Y = grid(w, h)
    L = Layer(w, h)
    # Tick marks at quarters of the handle's travel (handle centre 7 .. w-7).
    for k in range(5):
        x = 7 + (w - 14) * k / 4.0
        L.paint(cov(sd_box(X, Y, x - 0.5, 0, x + 0.5, 3, 0)), (0.40, 0.42, 0.45), 0.9)
        L.paint(cov(sd_box(X, Y, x - 0.5, h - 3, x + 0.5, h, 0)), (0.40, 0.42, 0.45), 0.9)
    groove = sd_box(X, Y, 3, 5, w - 3, 9, 2)
    L.paint(cov(groove - 1.0), (0.30, 0.31, 0.33), 0.5)
    L.paint(cov(groove), (0.02, 0.022, 0.025))
    L.paint(cov(sd_box(X, Y, 5, 6.5, w - 5, 7.5, 0.5)), ACCENTS["filter"], 0.25)
    return L


# ---------------------------------------------------------------------------
# Displays: dark glass in a metal bezel.

GLASS_TOP = (0.045, 0.060, 0.068)
GLASS_BOTTOM = (0.018, 0.026, 0.031)
GRID = (0.075, 0.115, 0.135)
GRID_MAJOR = (0.11, 0.17, 0.20)


def display(w, h, glass, hlines=(), vlines=(), majors=(), tint=None, radius=4.0):
    X, Y = grid(w, h)
    L = Layer(w, h)
    L.paint(cov(sd_box(X, Y, 0, 0, w, h, radius)), (0.012, 0.013, 0.015))
    ny = Y / h
    g = 0.19 - 0.07 * ny
    L.paint(cov(sd_box(X, Y, 1, 1, w - 1, h - 1, radius - 0.7)),
            np.repeat(g[..., None], 3, axis=2) * np.array([1, 1.02, 1.06], np.float32))
    L.paint(cov(np.abs(Y - 1.5) - 0.5) * cov(sd_box(X, Y, 1, 1, w - 1, h - 1, radius - 0.7)),
            (0.5, 0.52, 0.55), 0.35)
    gx0, gy0, gx1, gy1 = glass
    gr = max(1.0, min(3.0, (gy1 - gy0) / 6.0))
    # Recess: dark above-left, light below-right.
    L.paint(cov(sd_box(X, Y, gx0 - 1, gy0 - 1, gx1 + 1, gy1 + 1, gr + 1)), (0.40, 0.41, 0.44), 0.45)
    L.paint(cov(sd_box(X, Y, gx0 - 1, gy0 - 1, gx1, gy1, gr + 1)), (0.0, 0.0, 0.0))
    gm = cov(sd_box(X, Y, gx0, gy0, gx1, gy1, gr))
    t = np.clip((Y - gy0) / max(gy1 - gy0, 1), 0, 1)[..., None]
    top = np.array(GLASS_TOP if tint is None else mix(GLASS_TOP, tint, 0.06), np.float32)
    bot = np.array(GLASS_BOTTOM, np.float32)
    L.paint(gm, top + (bot - top) * t)
    for y in hlines:
        L.paint(cov(np.abs(Y - (y + 0.5)) - 0.5) * gm, GRID_MAJOR if y in majors else GRID)
    for x in vlines:
        L.paint(cov(np.abs(X - (x + 0.5)) - 0.5) * gm, GRID)
    # Faint reflection across the upper part of the glass.
    refl = np.clip(1.0 - (Y - gy0) / max((gy1 - gy0) * 0.45, 1), 0, 1)
    band = (X - gx0) * 0.35 + (Y - gy0) < (gx1 - gx0) * 0.55
    L.paint(gm * refl * band, (1, 1, 1), 0.045)
    return L


def lines_between(a, b, n):
    return [int(round(a + (b - a) * k / n)) for k in range(n + 1)]


def waveform_display(tint):
    # Curve area (8, 11)-(86, 40); zero line at 25.
    return display(94, 49, (4, 5, 90, 45), hlines=[11, 18, 25, 32, 39],
                   vlines=lines_between(8, 86, 6)[1:-1], majors=[25], tint=tint)


def pitch_display():
    # Curve area (12, 12)-(158, 58); zero line at 35.
    return display(170, 70, (6, 6, 164, 61), hlines=[12, 23, 35, 46, 57],
                   vlines=lines_between(12, 158, 8)[1:-1], majors=[35])


def envelope_display(tint):
    # Curve area (12, 14)-(128, 54); level 0 at 54, level 1 at 14.
    return display(140, 65, (6, 6, 134, 59), hlines=[14, 24, 34, 44, 54],
                   vlines=lines_between(12, 128, 6)[1:-1], majors=[54], tint=tint)


def disto_display():
    # Curve area (6, 6)-(104, 33); zero line at 19.
    return display(110, 38, (3, 3, 107, 35), hlines=[6, 12, 19, 26, 32],
                   vlines=lines_between(6, 104, 6)[1:-1], majors=[19], radius=3.0)


def curve_display():
    # Curve area (9, 10)-(117, 99); zero line at 54, zero input at x 63.
    return display(127, 109, (4, 4, 123, 104), hlines=[10, 32, 54, 76, 98],
                   vlines=[9, 36, 63, 90, 117], majors=[54])


def dump_display():
    return display(50, 40, (4, 4, 46, 36), hlines=[12, 20, 28], vlines=[15, 25, 35], majors=[20],
                   radius=3.0)


def preset_display():
    return display(185, 20, (2, 2, 183, 18), radius=3.0)


def eq_display():
    L = display(217, 20, (2, 2, 215, 18), radius=3.0)
    X, Y = grid(217, 20)
    for x in (53, 103, 156):
        L.paint(cov(sd_box(X, Y, x, 4, x + 1, 16, 0)), GRID_MAJOR)
    return L


def info_display():
    w, h = 560, 50
    return display(w, h, (5, 7, 555, 43), radius=5.0)


# ---------------------------------------------------------------------------
# Panel, background and badges.

PANEL_X, PANEL_Y = 52, 35
SECTION_TEXT = 9


def screw(L, X, Y, cx, cy, r, turn):
    L.paint(blur(cov(sd_circle(X, Y, cx + 0.6, cy + 0.9, r)), 0.9), (0, 0, 0), 0.8)
    ny = (Y - cy) / r
    g = 0.36 - 0.16 * ny
    L.paint(cov(sd_circle(X, Y, cx, cy, r)), np.repeat(g[..., None], 3, axis=2))
    L.paint(cov(np.abs(np.hypot(X - cx, Y - cy) - (r - 0.5)) - 0.5) * cov(sd_circle(X, Y, cx, cy, r)),
            (0.05, 0.05, 0.05), 0.5)
    a = math.radians(turn)
    dx, dy = math.cos(a) * r * 0.62, math.sin(a) * r * 0.62
    slot_w = max(1.0, r * 0.28)
    for ex, ey in ((dx, dy), (-dy, dx)):
        L.paint(cov(sd_segment(X, Y, cx - ex, cy - ey, cx + ex, cy + ey, slot_w)), (0.05, 0.05, 0.055))


def plate(L, X, Y, x0, y0, x1, y1, noise, r=5.0, shade=0.098):
    """A recessed section plate."""
    L.paint(cov(sd_box(X, Y, x0, y0, x1 + 1, y1 + 1, r)), (0.36, 0.37, 0.40), 0.35)
    L.paint(cov(sd_box(X, Y, x0 - 1, y0 - 1, x1, y1, r)), (0.02, 0.02, 0.022), 0.9)
    m = cov(sd_box(X, Y, x0, y0, x1, y1, r))
    t = (Y - y0) / max(y1 - y0, 1)
    g = shade + 0.012 * noise - 0.012 * t
    L.paint(m, np.repeat(g[..., None], 3, axis=2) * np.array([1, 1.02, 1.07], np.float32))


def engraved(L, mask, color, depth=1):
    L.paint(shift(mask, 0, -depth), (0, 0, 0), 0.55)
    L.paint(shift(mask, 0, depth), (1, 1, 1), 0.07)
    L.paint(mask, color)


def section_title(L, w, h, text, x, y, accent):
    m = text_mask(w, h, text, SANS_BOLD, SECTION_TEXT, x, y, spacing=1.6)
    engraved(L, m, mix(accent, (0.5, 0.5, 0.5), 0.3))


# Section plates in editor coordinates: (x0, y0, x1, y1, title, title x, title y, accent).
SECTIONS = [
    (66, 50, 481, 193, "OSCILLATOR 1", 104, 59, ACCENTS["osc"]),
    (66, 195, 481, 338, "OSCILLATOR 2", 104, 204, ACCENTS["osc"]),
    (66, 340, 481, 483, "OSCILLATOR 3", 104, 349, ACCENTS["osc"]),
    (484, 50, 714, 195, "PITCH ENVELOPE", 513, 57, ACCENTS["pitch"]),
    (484, 198, 714, 336, "FILTER", 513, 206, ACCENTS["filter"]),
    (717, 198, 962, 340, "RING MOD / PHASER", 750, 206, ACCENTS["modfx"]),
    (484, 339, 802, 483, "DISTORTION", 513, 352, ACCENTS["disto"]),
    (805, 343, 962, 517, "", 0, 0, AMBER),
    (66, 488, 272, 633, "VOLUME ENVELOPE", 80, 492, ACCENTS["envvol"]),
    (274, 488, 481, 633, "FILTER ENVELOPE", 285, 492, ACCENTS["envfilt"]),
    (478, 485, 805, 512, "", 0, 0, AMBER),
    (482, 515, 577, 640, "", 0, 0, AMBER),
    (579, 515, 738, 614, "", 0, 0, AMBER),
    (630, 617, 738, 716, "", 0, 0, AMBER),
    (740, 520, 962, 616, "EQUALIZER", 748, 524, ACCENTS["eq"]),
    (740, 619, 962, 716, "OUTPUT", 748, 622, ACCENTS["out"]),
]


def kick_wave(w, h, x0, y0, x1, y1, width):
    """Coverage of a decaying, falling-pitch sine (a kick drum's shape)."""
    X, Y = grid(w, h)
    n = 400
    pts = []
    for i in range(n + 1):
        t = i / n
        phase = 2 * math.pi * (2.2 * t + 3.2 * (1 - math.exp(-t * 4.0)) * 0.6)
        amp = math.exp(-t * 2.6)
        pts.append((x0 + (x1 - x0) * t, (y0 + y1) / 2.0 - (y1 - y0) / 2.0 * amp * math.sin(phase)))
    d = np.full((h, w), 1e9, np.float32)
    for (ax, ay), (bx, by) in zip(pts[:-1], pts[1:]):
        lx0, lx1 = int(max(0, min(ax, bx) - 4)), int(min(w, max(ax, bx) + 5))
        ly0, ly1 = int(max(0, min(ay, by) - 4)), int(min(h, max(ay, by) + 5))
        if lx1 <= lx0 or ly1 <= ly0:
            continue
        sub = sd_segment(X[ly0:ly1, lx0:lx1], Y[ly0:ly1, lx0:lx1], ax, ay, bx, by, width)
        d[ly0:ly1, lx0:lx1] = np.minimum(d[ly0:ly1, lx0:lx1], sub)
    return cov(d)


def nameplate(L, X, Y, W, H, x0, y0, x1, y1, noise):
    plate(L, X, Y, x0, y0, x1, y1, noise, r=6.0, shade=0.085)
    for sx, sy in ((x0 + 9, y0 + 9), (x1 - 9, y0 + 9), (x0 + 9, y1 - 9), (x1 - 9, y1 - 9)):
        screw(L, X, Y, sx, sy, 3.6, 25 + 17 * sx % 60)
    cx = (x0 + x1) / 2.0
    m = text_mask(W, H, "GRINDWERK", SANS_BOLD, 10, cx, y0 + 16, spacing=4.0, align="center")
    engraved(L, m, (0.55, 0.57, 0.60))
    m = text_mask(W, H, "THUDMAKER", WIDE_BOLD, 25, cx, y0 + 35, spacing=1.0, align="center", ss=2)
    L.paint(blur(m, 3.0), AMBER, 0.35)
    engraved(L, m, mix(AMBER, (1, 1, 1), 0.15))
    wave = kick_wave(W, H, x0 + 22, y0 + 78, x1 - 22, y1 - 22, 1.6)
    L.paint(cov(sd_box(X, Y, x0 + 20, (y0 + 78 + y1 - 22) / 2.0 - 0.5, x1 - 20,
                       (y0 + 78 + y1 - 22) / 2.0 + 0.5, 0)), (0.3, 0.32, 0.35), 0.5)
    L.paint(blur(wave, 2.0), AMBER, 0.5)
    L.paint(wave, mix(AMBER, (1, 1, 1), 0.3))
    m = text_mask(W, H, "KICK  \u00b7  BASS  \u00b7  DRUM SYNTHESIZER", SANS_BOLD, 8, cx, y0 + 64,
                  spacing=1.2, align="center")
    engraved(L, m, (0.50, 0.52, 0.55))


def panel():
    w, h = 920, 690
    X, Y = grid(w, h)
    L = Layer(w, h)
    noise = brushed(w, h, 112, streak=64)
    t = Y / h
    g = 0.150 - 0.028 * t + 0.010 * noise
    edge = cov(sd_box(X, Y, 0, 0, w, h, 7.0))
    L.paint(edge, (0.01, 0.01, 0.012))
    body = cov(sd_box(X, Y, 1, 1, w - 1, h - 1, 6.0))
    L.paint(body, np.repeat(g[..., None], 3, axis=2) * np.array([1, 1.02, 1.06], np.float32))
    L.paint(cov(np.abs(Y - 1.5) - 0.5) * body, (0.6, 0.62, 0.65), 0.35)
    L.paint(cov(np.abs(X - 1.5) - 0.5) * body, (0.6, 0.62, 0.65), 0.18)
    # Everything below is placed in editor coordinates, shifted onto the panel.
    ox, oy = -PANEL_X, -PANEL_Y
    for (x0, y0, x1, y1, title, tx, ty, accent) in SECTIONS:
        plate(L, X, Y, x0 + ox, y0 + oy, x1 + ox, y1 + oy, noise)
        if title:
            section_title(L, w, h, title, tx + ox, ty + oy, accent)
    nameplate(L, X, Y, w, h, 717 + ox, 50 + oy, 962 + ox, 195 + oy, noise)
    for sx, sy in ((7, 7), (w - 8, 7), (7, h - 8), (w - 8, h - 8)):
        screw(L, X, Y, sx + 0.5, sy + 0.5, 4.2, 33 + sx % 50)
    # Small screws between the plates along the edges.
    for sx, sy in ((482.5 + ox, 40 + oy), (7, 451), (w - 8, 287)):
        screw(L, X, Y, sx, sy, 3.2, 12 + int(sy) % 70)
    return L


def background():
    w, h = 1024, 760
    X, Y = grid(w, h)
    L = Layer(w, h)
    noise = brushed(w, h, 111, streak=96)
    t = Y / h
    g = 0.078 - 0.02 * t + 0.008 * noise
    L.paint(np.ones((h, w), np.float32), np.repeat(g[..., None], 3, axis=2) *
            np.array([1, 1.02, 1.06], np.float32))
    # Outer bevel.
    L.paint(cov(np.abs(Y - 0.5) - 0.5), (0.4, 0.41, 0.44), 0.4)
    L.paint(cov(np.abs(X - 0.5) - 0.5), (0.4, 0.41, 0.44), 0.25)
    L.paint(cov(np.abs(Y - (h - 0.5)) - 0.5), (0, 0, 0), 0.8)
    L.paint(cov(np.abs(X - (w - 0.5)) - 0.5), (0, 0, 0), 0.8)
    # The bay the control panel sits in (seen bare on the about page).
    x0, y0, x1, y1 = PANEL_X - 1, PANEL_Y - 1, PANEL_X + 921, PANEL_Y + 691
    L.paint(cov(sd_box(X, Y, x0 - 1, y0 - 1, x1 + 2, y1 + 2, 8)), (0.35, 0.36, 0.39), 0.3)
    L.paint(cov(sd_box(X, Y, x0 - 1, y0 - 1, x1, y1, 8)), (0, 0, 0), 0.9)
    bay = cov(sd_box(X, Y, x0, y0, x1, y1, 7))
    glow = np.exp(-(((X - 512) / 420.0) ** 2 + ((Y - 300) / 300.0) ** 2))
    bg = 0.062 + 0.006 * noise + 0.05 * glow
    col = np.repeat(bg[..., None], 3, axis=2) * np.array([1, 1.02, 1.06], np.float32)
    col = col + glow[..., None] * np.array(AMBER, np.float32) * 0.018
    L.paint(bay, col)
    L.paint(blur(cov(sd_box(X, Y, x0 - 20, y0 - 20, x1 + 20, y0 + 2, 0)), 6.0) * bay, (0, 0, 0), 0.6)
    # Engraved maker line in the top band.
    m = text_mask(w, h, "GRINDWERK", SANS_BOLD, 10, 60, 12, spacing=4.0)
    engraved(L, m, (0.36, 0.37, 0.40))
    m = text_mask(w, h, "THUDMAKER  \u00b7  BASS & KICK SYNTHESIZER", SANS_BOLD, 10, w - 60, 12,
                  spacing=2.0, align="right")
    engraved(L, m, (0.36, 0.37, 0.40))
    for sx, sy in ((20, 17), (w - 21, 17), (20, h - 18), (w - 21, h - 18)):
        screw(L, X, Y, sx + 0.5, sy + 0.5, 5.0, 20 + sx % 45)
    return L


def version_badge():
    w, h = 152, 72
    X, Y = grid(w, h)
    L = Layer(w, h)
    L.paint(cov(sd_box(X, Y, 0, 0, w, h, 6)), (0.012, 0.013, 0.015))
    noise = brushed(w, h, 1405, streak=40)
    t = Y / h
    g = 0.21 - 0.07 * t + 0.012 * noise
    face = cov(sd_box(X, Y, 1, 1, w - 1, h - 1, 5))
    L.paint(face, np.repeat(g[..., None], 3, axis=2) * np.array([1, 1.02, 1.06], np.float32))
    L.paint(cov(np.abs(Y - 1.5) - 0.5) * face, (0.6, 0.62, 0.65), 0.4)
    for sx, sy in ((7, 7), (w - 7, 7), (7, h - 7), (w - 7, h - 7)):
        screw(L, X, Y, sx, sy, 2.6, 40 + sx)
    m = text_mask(w, h, "THUDMAKER", WIDE_BOLD, 17, w / 2, 11, spacing=0.5, align="center", ss=2)
    engraved(L, m, (0.86, 0.87, 0.89))
    m = text_mask(w, h, "VERSION 1.5", SANS_BOLD, 9, w / 2, 35, spacing=2.5, align="center")
    engraved(L, m, (0.55, 0.57, 0.60))
    pill = cov(sd_box(X, Y, w / 2 - 26, 49, w / 2 + 26, 63, 7))
    L.paint(pill, (0.04, 0.035, 0.03))
    m = text_mask(w, h, "FREE", SANS_BOLD, 10, w / 2, 51.5, spacing=3.0, align="center")
    text_layer_paint(L, m, mix(AMBER, (1, 1, 1), 0.25), 0.6, AMBER)
    return L


def title_strip():
    w, h = 325, 21
    X, Y = grid(w, h)
    L = Layer(w, h)
    text = "BASS & KICK DESIGN TOOL"
    size, sp = 11, 2.4
    tw = text_width(text, SANS_BOLD, size, sp)
    ch = cap_height(SANS_BOLD, size)
    m = text_mask(w, h, text, SANS_BOLD, size, w / 2, (h - ch) / 2.0, spacing=sp, align="center")
    L.paint(shift(m, 0, 1), (0, 0, 0), 0.7)
    L.paint(m, (0.80, 0.81, 0.83))
    cy = h / 2.0
    left, right = w / 2 - tw / 2 - 10, w / 2 + tw / 2 + 10
    for a, b in ((2, left), (right, w - 2)):
        line = cov(sd_box(X, Y, a, cy - 0.75, b, cy + 0.75, 0.75))
        L.paint(line, AMBER, 0.75)
    return L


# ---------------------------------------------------------------------------
# About page.


def gear(X, Y, cx, cy, r_out, r_in, teeth, tooth_frac=0.45):
    rho, th = polar(X, Y, cx, cy)
    ph = (np.radians(th) * teeth / (2 * math.pi)) % 1.0
    tooth = np.abs(ph - 0.5) < tooth_frac / 2
    return rho - np.where(tooth, r_out, r_in)


def logo():
    w, h = 740, 450
    X, Y = grid(w, h)
    L = Layer(w, h)
    cx, cy = w / 2.0, 118.0
    # Emblem: a cog ring around a kick-drum wave.
    d_gear = gear(X, Y, cx, cy, 100, 88, 16)
    ring = np.maximum(d_gear, -(np.hypot(X - cx, Y - cy) - 72))
    shadow = blur(cov(ring), 4.0)
    L.paint(shift(shadow, 3, 5), (0, 0, 0), 0.6)
    t = np.clip((Y - (cy - 100)) / 200.0, 0, 1)
    metal = 0.62 - 0.34 * t
    L.paint(cov(ring), np.repeat(metal[..., None], 3, axis=2) * np.array([1, 1.02, 1.06], np.float32))
    L.paint(cov(np.abs(np.hypot(X - cx, Y - cy) - 72.5) - 0.7), (0.05, 0.05, 0.05), 0.8)
    inner = cov(sd_circle(X, Y, cx, cy, 70))
    L.paint(inner, (0.03, 0.035, 0.04))
    for yy in (cy - 30, cy, cy + 30):
        L.paint(cov(np.abs(Y - yy) - 0.5) * inner, GRID, 1.0)
    for xx in (cx - 40, cx, cx + 40):
        L.paint(cov(np.abs(X - xx) - 0.5) * inner, GRID, 1.0)
    wave = kick_wave(w, h, int(cx - 58), int(cy - 45), int(cx + 58), int(cy + 45), 3.2) * inner
    L.paint(blur(wave, 4.0), AMBER, 0.9)
    L.paint(wave, mix(AMBER, (1, 1, 1), 0.35))
    for k in range(4):
        a = 45 + 90 * k
        px, py = point_at(cx, cy, 80, a)
        screw(L, X, Y, px, py, 4.0, a)
    # Vendor word.
    m = text_mask(w, h, "GRINDWERK", WIDE_BOLD, 72, cx, 242, spacing=6.0, align="center", ss=2)
    L.paint(shift(blur(m, 3.0), 3, 5), (0, 0, 0), 0.8)
    t = np.clip((Y - 242) / 72.0, 0, 1)
    metal = 0.92 - 0.45 * t + 0.1 * np.clip(1 - np.abs(t - 0.45) * 8, 0, 1)
    L.paint(m, np.repeat(metal[..., None], 3, axis=2) * np.array([1, 1.02, 1.06], np.float32))
    # Instrument name.
    m = text_mask(w, h, "THUDMAKER", WIDE_BOLD, 40, cx, 346, spacing=14.0, align="center", ss=2)
    L.paint(blur(m, 6.0), AMBER, 0.55)
    L.paint(m, mix(AMBER, (1, 1, 1), 0.2))
    yl = 405
    tw = text_width("BASS & KICK DESIGN TOOL", SANS_BOLD, 14, 4.0)
    m = text_mask(w, h, "BASS & KICK DESIGN TOOL", SANS_BOLD, 14, cx, yl, spacing=4.0, align="center")
    L.paint(m, (0.70, 0.71, 0.74))
    for a, b in ((cx - tw / 2 - 150, cx - tw / 2 - 16), (cx + tw / 2 + 16, cx + tw / 2 + 150)):
        L.paint(cov(sd_box(X, Y, a, yl + 4, b, yl + 5.5, 0.7)), AMBER, 0.7)
    return L


def free_text():
    w, h = 810, 102
    X, Y = grid(w, h)
    L = Layer(w, h)
    cx = w / 2.0
    L.paint(cov(sd_box(X, Y, 40, 20, w - 40, 21, 0)), (0.35, 0.36, 0.39), 0.6)
    m = text_mask(w, h, "FREE EDITION", WIDE_BOLD, 22, cx, 34, spacing=6.0, align="center", ss=2)
    L.paint(blur(m, 3.0), AMBER, 0.5)
    L.paint(m, mix(AMBER, (1, 1, 1), 0.25))
    m = text_mask(w, h, "Free to use in your own productions \u2013 no time limit, no registration.",
                  SANS, 15, cx, 70, align="center", ss=2)
    L.paint(m, (0.78, 0.79, 0.82))
    return L


def team_text():
    w, h = 300, 51
    L = Layer(w, h)
    m = text_mask(w, h, "SOUND  \u00b7  DSP  \u00b7  DESIGN", SANS_BOLD, 9, w / 2, 6, spacing=2.5,
                  align="center")
    L.paint(m, (0.55, 0.57, 0.60))
    m = text_mask(w, h, "THE GRINDWERK TEAM", WIDE_BOLD, 17, w / 2, 23, spacing=2.0, align="center",
                  ss=2)
    L.paint(shift(m, 0, 1), (0, 0, 0), 0.7)
    L.paint(m, (0.88, 0.89, 0.91))
    return L


def format_badge():
    w, h = 125, 77
    X, Y = grid(w, h)
    L = Layer(w, h)
    outer = sd_box(X, Y, 3, 3, w - 3, h - 3, 9)
    L.paint(cov(outer), (0.05, 0.055, 0.06), 0.85)
    L.paint(cov(np.abs(outer + 1.5) - 1.1), (0.78, 0.79, 0.82))
    m = text_mask(w, h, "VST 2.4", WIDE_BOLD, 22, w / 2, 15, spacing=1.0, align="center", ss=2)
    L.paint(m, (0.92, 0.93, 0.95))
    L.paint(cov(sd_box(X, Y, 18, 45, w - 18, 46.2, 0)), AMBER, 0.8)
    m = text_mask(w, h, "PLUG-IN", SANS_BOLD, 11, w / 2, 53, spacing=3.5, align="center")
    L.paint(m, (0.70, 0.71, 0.74))
    return L


def icon_base(L, X, Y, cx, cy, r):
    L.paint(shift(blur(cov(sd_circle(X, Y, cx, cy, r)), 2.0), 1, 3), (0, 0, 0), 0.7)
    L.paint(cov(sd_circle(X, Y, cx, cy, r)), (0.015, 0.016, 0.018))
    ny = (Y - cy) / r
    g = 0.26 - 0.10 * ny
    L.paint(cov(sd_circle(X, Y, cx, cy, r - 1.5)), np.repeat(g[..., None], 3, axis=2))
    L.paint(cov(sd_circle(X, Y, cx, cy, r - 6)), (0.03, 0.035, 0.04))


def globe_icon():
    w, h = 100, 100
    X, Y = grid(w, h)
    L = Layer(w, h)
    cx, cy, r = 50.0, 60.0, 34.0
    icon_base(L, X, Y, cx, cy, r)
    R = 20.0
    inside = cov(sd_circle(X, Y, cx, cy, R + 1.0))
    lw = 1.7
    d = np.abs(np.hypot(X - cx, Y - cy) - R) - lw / 2
    for k in (0.0, 0.5, 0.85):
        rx = R * k
        if rx < 0.5:
            dm = np.abs(X - cx) - lw / 2
        else:
            f = np.hypot((X - cx) / rx, (Y - cy) / R)
            gr = np.hypot((X - cx) / rx ** 2, (Y - cy) / R ** 2) / np.maximum(f, 1e-3)
            dm = np.abs(f - 1) / np.maximum(gr, 1e-3) - lw / 2
        d = np.minimum(d, np.maximum(dm, -(R + 1 - np.hypot(X - cx, Y - cy))))
    for yy in (-0.5, 0.0, 0.5):
        d = np.minimum(d, np.maximum(np.abs(Y - (cy + yy * R)) - lw / 2,
                                     np.hypot(X - cx, Y - cy) - R))
    m = cov(d) * inside
    col = ACCENTS["filter"]
    L.paint(blur(m, 2.0), col, 0.7)
    L.paint(m, mix(col, (1, 1, 1), 0.3))
    return L


def like_icon():
    w, h = 100, 100
    X, Y = grid(w, h)
    L = Layer(w, h)
    cx, cy, r = 50.0, 60.0, 34.0
    icon_base(L, X, Y, cx, cy, r)
    # Chat bubble with a tail.
    bub = sd_box(X, Y, cx - 24, cy - 20, cx + 24, cy + 13, 8)
    tail = polygon_mask(w, h, [(cx - 13, cy + 11), (cx - 3, cy + 11), (cx - 15, cy + 22)])
    bubble = np.maximum(cov(bub), tail)
    col = ACCENTS["unison"]
    # Thumbs-up inside the bubble: a cuff, four fingers and the raised thumb.
    d = sd_box(X, Y, cx - 14, cy - 6, cx - 9, cy + 8, 1.0)
    for k in range(4):
        yy = cy - 4.5 + k * 3.7
        d = np.minimum(d, sd_segment(X, Y, cx - 6, yy, cx + 10 - k * 1.3, yy, 3.6))
    d = np.minimum(d, sd_box(X, Y, cx - 7.5, cy - 6.5, cx - 2, cy + 7.5, 1.5))
    d = np.minimum(d, sd_segment(X, Y, cx - 5.5, cy - 6, cx - 1.5, cy - 15, 4.6))
    hand = cov(d)
    L.paint(blur(bubble, 2.0), col, 0.6)
    L.paint(bubble, mix(col, (1, 1, 1), 0.25))
    L.paint(hand, (0.03, 0.035, 0.04))
    # Gaps between the fingers and between cuff and hand.
    sep = np.zeros((h, w), np.float32)
    for k in range(1, 4):
        yy = cy - 4.5 + k * 3.7 - 1.85
        sep = np.maximum(sep, cov(np.abs(Y - yy) - 0.35) * cov(sd_box(X, Y, cx - 1, yy - 1, cx + 12, yy + 1, 0)))
    sep = np.maximum(sep, cov(np.abs(X - (cx - 8.3)) - 0.45) * cov(sd_box(X, Y, cx - 9, cy - 6, cx - 7, cy + 8, 0)))
    L.paint(sep * bubble, mix(col, (1, 1, 1), 0.25))
    return L


# ---------------------------------------------------------------------------
# The image table.


def read_list():
    rows = []
    with open(LIST_FILE, encoding="ascii") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            num, name, w, h, n = line.split()
            rows.append((int(num), name, int(w), int(h), int(n)))
    return rows


def painter(num):
    """The function that paints resource number num (None for an alias)."""
    if num in KNOBS:
        fam, bip = KNOBS[num]
        return lambda w, h, n: knob_strip(w, ACCENTS[fam], n, bipolar=bip)
    if num in STEPPED_KNOBS:
        fam = STEPPED_KNOBS[num]
        return lambda w, h, n: knob_strip(w, ACCENTS[fam], n, stepped=True)
    toggles = {1301: "INVERT", 1302: "FILTER", 1303: "SOLO", 1304: "CLICK", 1306: "KICK",
               1309: "LIMIT", 1314: "INV ENV", 1209: "LOUD"}
    momentary = {1305: "SYNC", 1307: "LOAD", 1308: "SAVE", 1310: "RESET", 1203: "MODE",
                 1208: "INTERP"}
    arrows = {1201: "up", 1202: "down", 1204: "up", 1205: "down", 1206: "left", 1207: "right"}
    tabs = {1312: "ABOUT", 1313: "SYNTH"}
    if num in toggles:
        big = num == 1306
        return lambda w, h, n: toggle_strip(w, h // n, toggles[num], max_size=14 if big else 11)
    if num == 1311:
        return lambda w, h, n: toggle_strip(w, h // n, "BYPASS FX", ALERT_RED, max_size=13)
    if num in momentary:
        return lambda w, h, n: momentary_strip(w, h // n, momentary[num])
    if num in arrows:
        return lambda w, h, n: arrow_strip(w, arrows[num])
    if num in tabs:
        return lambda w, h, n: stack([tab(w, h // n, tabs[num], False), tab(w, h // n, tabs[num], True)])
    single = {
        111: background, 112: panel, 1401: slider_handle,
        1402: lambda: slider_track(82), 1403: lambda: slider_track(104),
        1101: lambda: waveform_display((0.63, 0.88, 1.0)),
        1102: lambda: waveform_display((0.63, 1.0, 0.88)),
        1103: lambda: waveform_display((0.63, 1.0, 0.88)),
        1104: pitch_display, 1105: lambda: envelope_display(ACCENTS["envvol"]),
        1106: lambda: envelope_display(ACCENTS["envfilt"]), 1107: preset_display,
        1108: disto_display, 1109: curve_display, 1110: dump_display, 1111: info_display,
        1112: eq_display, 1405: version_badge, 1406: title_strip, 2001: logo, 2002: free_text,
        2003: team_text, 2005: format_badge, 2008: globe_icon, 2009: like_icon,
    }
    if num == 201:
        return lambda w, h, n: stack([power_switch(w, False), power_switch(w, True)])
    if num in single:
        return lambda w, h, n: single[num]()
    return None


OPAQUE = {111}


def generate(only=None):
    rows = read_list()
    done = {}
    total_png = 0
    total_decoded = 0
    for num, name, w, h, n in rows:
        if only and num not in only:
            continue
        if name in done:
            continue
        fn = painter(num)
        if fn is None:
            sys.exit("no painter for image %d" % num)
        img = fn(w, h, n)
        arr = img.to_image() if isinstance(img, Layer) else img
        if arr.shape[:2] != (h, w):
            sys.exit("image %d painted at %dx%d, listed as %dx%d" % (num, arr.shape[1], arr.shape[0], w, h))
        save(arr, name, opaque=num in OPAQUE)
        done[name] = num
        total_png += os.path.getsize(os.path.join(IMG_DIR, name))
        total_decoded += w * h * 4
    print("%d files, %d PNG bytes, %d bytes decoded" % (len(done), total_png, total_decoded))


# ---------------------------------------------------------------------------
# Previews.

# Synth page: (image number, x, y, value).
PREVIEW_CONTROLS = [
    (201, 488, 56, 1), (1104, 498, 68, 0),
    (1001, 488, 139, 0.35), (1001, 538, 139, 0.45), (1001, 588, 139, 0.75), (1001, 638, 139, 0.0),
    (1105, 76, 505, 0), (1106, 281, 505, 0),
    (1011, 87, 583, 0.05), (1011, 133, 583, 0.5), (1011, 179, 583, 0.25), (1011, 225, 583, 0.1),
    (1011, 225, 519, 0.2),
    (1012, 292, 583, 0.05), (1012, 338, 583, 0.5), (1012, 384, 583, 0.25), (1012, 430, 583, 0.1),
    (1012, 430, 519, 0.2),
    (1017, 583, 554, 0.0), (1014, 633, 554, 0.0), (1013, 683, 554, 0.125),
    (1040, 503, 529, 0.5), (1306, 498, 603, 0),
    (1041, 633, 648, 0.0), (1302, 685, 633, 0), (1303, 685, 654, 1), (1304, 685, 675, 0),
    (201, 488, 201, 1), (1043, 501, 243, 0.0), (1005, 551, 233, 0.62), (1006, 606, 233, 0.3),
    (1044, 666, 243, 0.5), (1403, 546, 292, 0), ("fader", 546, 292, 0.35, 104),
    (1203, 491, 289, 0), (1203, 656, 289, 0),
    (201, 725, 201, 0), (1019, 750, 291, 0.0), (1018, 730, 233, 0.3), (1042, 780, 233, 0.5),
    (1019, 885, 291, 0.4), (1018, 865, 233, 0.2), (1018, 915, 233, 0.5), (1305, 810, 301, 0),
    (201, 488, 347, 1), (1108, 481, 364, 0), (1109, 669, 361, 0), (1002, 622, 424, 0.8),
    (1204, 589, 365, 0), (1205, 589, 382, 0), (1208, 618, 365, 0), (1209, 618, 386, 1),
    (1020, 490, 434, 1.0), (1021, 534, 434, 1.0), (1022, 578, 434, 0.0),
    (1034, 748, 558, 0.5), (1033, 798, 558, 0.7), (1032, 848, 558, 0.5), (1035, 905, 558, 0.5),
    (1112, 737, 591, 0),
    (1311, 871, 483, 0), (1038, 748, 653, 0.5), (1039, 798, 653, 0.0), (1037, 848, 653, 1.0),
    (1036, 898, 645, 0.5),
    (1107, 500, 488, 0), (1206, 483, 488, 0), (1207, 682, 488, 0), (1307, 707, 488, 0),
    (1308, 755, 488, 0),
    (1111, 67, 660, 0), (1309, 387, 674, 1), (1310, 435, 674, 0),
    (1405, 805, 387, 0), (1406, 80, 638, 0),
    (1313, 427, 722, 1), (1312, 512, 722, 0),
]

# (text, left, top, right, bottom, alignment)
PREVIEW_TEXTS = [
    ("Amount", 478, 130, 538, 146), ("Duration", 528, 130, 588, 146), ("Power", 578, 130, 638, 146),
    ("Down", 628, 130, 688, 146), ("0.350", 478, 176, 538, 192), ("0.450", 528, 176, 588, 192),
    ("0.750", 578, 176, 638, 192), ("0.000", 628, 176, 688, 192),
    ("Attack", 72, 570, 132, 586), ("Decay", 118, 570, 178, 586), ("Sustain", 164, 570, 224, 586),
    ("Release", 210, 570, 270, 586), ("Duration", 210, 506, 270, 522),
    ("0.013 s", 72, 613, 132, 629), ("0.250 s", 118, 613, 178, 629), ("25.0%", 164, 613, 224, 629),
    ("0.050 s", 210, 613, 270, 629), ("1.000s", 210, 549, 270, 565),
    ("Unison\nVoices", 623, 524, 683, 540), ("Unison\nDetune", 673, 524, 733, 540),
    ("FM\ncarrier", 573, 524, 633, 540), ("1", 623, 594, 683, 610), ("0.125", 673, 594, 733, 610),
    ("0.000", 573, 594, 633, 610),
    ("Global Transpose", 483, 512, 573, 528), ("Note Base Freq.", 483, 579, 573, 595),
    ("0.0 Hz (-)", 483, 636, 573, 652),
    ("Bass-Layer", 623, 633, 683, 649), ("0.000", 623, 690, 683, 706),
    ("In-Drive", 486, 228, 546, 244), ("Cutoff", 541, 220, 601, 236),
    ("Resonance", 596, 220, 656, 236), ("Transition", 651, 228, 711, 244),
    ("0.000", 486, 273, 546, 289), ("0.000", 596, 273, 656, 289), ("20 Hz", 541, 273, 601, 289),
    ("Off", 651, 273, 711, 289), ("Lowpass", 485, 313, 545, 329), ("Lowpass", 650, 313, 710, 329),
    ("100% / 0%", 546, 313, 606, 329),
    ("Rate", 715, 220, 775, 236), ("Waveform", 765, 220, 825, 236), ("Amount", 735, 278, 795, 294),
    ("Rate", 850, 220, 910, 236), ("Feedb.", 900, 220, 960, 236), ("Amount", 870, 278, 930, 294),
    ("Sine", 765, 263, 825, 279), ("0.0Hz", 715, 263, 775, 279), ("2.000Hz", 850, 263, 910, 279),
    ("0.000", 735, 321, 795, 337), ("0.000", 870, 321, 930, 337), ("0.500", 900, 263, 960, 279),
    ("Distortion Curve", 678, 465, 786, 481), ("Amount", 612, 409, 672, 425),
    ("BitCrash", 475, 420, 535, 436), ("SmpRate", 519, 420, 579, 436), ("Gate", 563, 420, 623, 436),
    ("64 bit", 475, 464, 535, 480), ("44100 Hz", 519, 464, 579, 480), ("-oo dB", 563, 464, 623, 480),
    ("Bass", 735, 544, 795, 560), ("Mid", 785, 544, 845, 560), ("High", 835, 544, 895, 560),
    ("Dump/Exp.", 892, 544, 952, 560), ("0.0 dB", 735, 594, 795, 610), ("0.0 dB", 785, 594, 845, 610),
    ("0.0 dB", 835, 594, 895, 610), ("freq.", 892, 594, 952, 610),
    ("Pan", 735, 639, 795, 655), ("Sat", 785, 639, 845, 655), ("Dry/Wet", 835, 639, 895, 655),
    ("Volume", 893, 628, 953, 644), ("0.000", 735, 688, 795, 704), ("0.0%", 785, 688, 845, 704),
    ("100.0%", 835, 688, 895, 704), ("-6.0dB", 893, 695, 953, 711),
    ("01: Deep Thud", 500, 492, 682, 508),
]
PREVIEW_LEFT_TEXTS = [
    ("HOST SAMPLE RATE: 44100.0 Hz   TEMPO: 120.00 BPM", 87, 677, 347, 693, (255, 255, 255)),
    ("MAX LEVEL: -oo dB", 490, 677, 610, 693, (128, 255, 0)),
    ("Hard Clip", 486, 401, 596, 417, (255, 255, 255)),
    ("Linear", 683, 369, 793, 385, (255, 255, 255)),
]

OSC_LABELS = [
    ("Pitch", 73, 132, 133, 148), ("Tune", 123, 132, 183, 148), ("LFO freq.", 188, 132, 248, 148),
    ("Cutoff", 238, 81, 298, 97), ("Resonance", 293, 81, 353, 97), ("Ampl.", 338, 68, 398, 84),
    ("Freq.", 378, 68, 438, 84), ("Filter", 418, 68, 478, 84), ("Pan", 338, 133, 398, 149),
    ("Sat", 378, 133, 438, 149), ("Vol", 418, 133, 478, 149),
    ("0.000", 73, 176, 133, 192), ("0.000", 123, 176, 183, 192), ("0.000Hz", 188, 176, 248, 192),
    ("0.000", 338, 176, 398, 192), ("0.0%", 378, 176, 438, 192), ("0.0dB", 418, 176, 478, 192),
    ("1.000", 238, 136, 298, 152), ("0.000", 293, 136, 353, 152), ("0.000", 338, 111, 398, 127),
    ("0.000", 378, 111, 438, 127), ("0.000", 418, 111, 478, 127),
]


def osc_controls(k):
    dy = 145 * k
    return [
        (201, 78, 56 + dy, 1), (1101 + k, 81, 75 + dy, 0), (1201, 173, 81 + dy, 0),
        (1202, 173, 100 + dy, 0), (1003, 88, 146 + dy, 0.5), (1003, 138, 146 + dy, 0.5),
        (1010, 203, 146 + dy, 0.0), (1301, 193, 81 + dy, 0), (1314, 254, 166 + dy, 0),
        (1005, 248, 96 + dy, 1.0), (1006, 303, 96 + dy, 0.0), (1402, 253, 151 + dy, 0),
        ("fader", 253, 151 + dy, 0.0, 82), (1007, 353, 146 + dy, 0.5), (1008, 393, 146 + dy, 0.0),
        (1009, 433, 146 + dy, 1.0), (1010, 353, 81 + dy, 0.0), (1010, 393, 81 + dy, 0.0),
        (1010, 433, 81 + dy, 0.0),
    ]


def load_rgba(num):
    for n, name, w, h, frames in read_list():
        if n == num:
            img = np.asarray(Image.open(os.path.join(IMG_DIR, name)).convert("RGBA"))
            return img, frames
    raise KeyError(num)


def blit(canvas, img, x, y):
    h, w = img.shape[:2]
    a = img[..., 3:4].astype(np.float32) / 255.0
    region = canvas[y:y + h, x:x + w]
    region[:] = img[..., :3] * a + region * (1 - a)


def frame_of(img, frames, value):
    fh = img.shape[0] // frames
    i = 1
    if frames >= 2:
        i = min(frames, max(1, 1 + int(0.5 + value * (frames - 1))))
    return img[(i - 1) * fh:i * fh]


def draw_texts(img, texts, align):
    d = ImageDraw.Draw(img)
    d.fontmode = "1"
    f = font(SANS, 13)
    for item in texts:
        text, l, t, r, b = item[:5]
        color = item[5] if len(item) > 5 else (255, 255, 255)
        for i, line in enumerate(text.split("\n")):
            tw = f.getlength(line)
            x = (l + r) / 2 - tw / 2 if align == "center" else l
            d.text((int(x), t + i * 15), line, font=f, fill=color)


def demo_curves(canvas):
    """White sample curves in the displays, as the editor would draw them."""
    img = Image.fromarray(canvas.astype(np.uint8))
    d = ImageDraw.Draw(img)

    def poly(l, t, r, b, ys, scale_, centre):
        n = len(ys)
        pts = [(l + (i / n) * (r - l), t + centre - scale_ * v) for i, v in enumerate(ys)]
        d.line(pts, fill=(255, 255, 255), width=1)

    poly(510, 80, 656, 126, [math.exp(-i / 20.0) * 0.9 for i in range(146)], 23, 23)
    for k in range(3):
        dy = 145 * k
        wav = [math.sin(2 * math.pi * i / 78) * (0.9 if k != 1 else 1.0) for i in range(78)]
        if k == 1:
            wav = [1 - 2 * ((i / 78.0) % 1.0) for i in range(78)]
        if k == 2:
            wav = [0.9 if i < 39 else -0.9 for i in range(78)]
        poly(89, 86 + dy, 167, 115 + dy, wav, 14, 14)
    env = [min(1, i / 6.0) if i < 6 else max(0.25, 1 - (i - 6) / 30.0) if i < 90 else
           0.25 * (1 - (i - 90) / 26.0) for i in range(116)]
    poly(88, 519, 204, 559, env, 40, 40)
    poly(293, 519, 409, 559, env, 40, 40)
    poly(487, 370, 585, 397, [math.tanh(3 * math.sin(2 * math.pi * i / 98)) for i in range(98)], 13, 13)
    n = 108
    pts = []
    for i in range(n):
        x = -1 + 2 * i / n
        v = math.tanh(2.5 * x)
        c = (i - 1) / n if i else 0
        g = 100 + int(155 * math.sin(math.pi * c))
        pts.append(((678 + (i / n) * 108, 371 + 44 - 44 * v), g))
    for (p0, _), (p1, g) in zip(pts[:-1], pts[1:]):
        d.line([p0, p1], fill=(g, g, g), width=1)
    return np.asarray(img).astype(np.float32)


def preview_synth(path):
    canvas = np.zeros((760, 1024, 3), np.float32)
    bg, _ = load_rgba(111)
    blit(canvas, bg.astype(np.float32), 0, 0)
    pn, _ = load_rgba(112)
    blit(canvas, pn.astype(np.float32), PANEL_X, PANEL_Y)
    controls = list(PREVIEW_CONTROLS)
    for k in range(3):
        controls += osc_controls(k)
    handle, _ = load_rgba(1401)
    for c in controls:
        if c[0] == "fader":
            _, x, y, v, length = c
            blit(canvas, handle.astype(np.float32), x + int((length - 14) * v), y)
            continue
        num, x, y, v = c
        img, frames = load_rgba(num)
        blit(canvas, frame_of(img, frames, v).astype(np.float32), x, y)
    canvas = demo_curves(canvas)
    img = Image.fromarray(np.round(canvas).astype(np.uint8), "RGB")
    texts = list(PREVIEW_TEXTS)
    texts += [(t, l + 205, tp, r + 205, b) for (t, l, tp, r, b) in PREVIEW_TEXTS
              if l < 280 and 500 < tp < 640]
    for k in range(3):
        texts += [(t, l, tp + 145 * k, r, b + 145 * k) for (t, l, tp, r, b) in OSC_LABELS]
    draw_texts(img, texts, "center")
    draw_texts(img, PREVIEW_LEFT_TEXTS, "left")
    names = [("Sine", (160, 225, 255)), ("Saw", (160, 255, 225)), ("Square", (160, 255, 225))]
    draw_texts(img, [(n, 88, 119 + 145 * k, 188, 135 + 145 * k, c) for k, (n, c) in enumerate(names)],
               "left")
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    img.save(path)


def preview_about(path):
    canvas = np.zeros((760, 1024, 3), np.float32)
    for num, x, y in ((111, 0, 0), (2001, 142, 35), (2002, 107, 470), (2003, 362, 570),
                      (2005, 450, 625), (2008, 760, 615), (2009, 850, 608)):
        img, _ = load_rgba(num)
        blit(canvas, img.astype(np.float32), x, y)
    for num, x, y, v in ((1313, 427, 722, 0), (1312, 512, 722, 1)):
        img, frames = load_rgba(num)
        blit(canvas, frame_of(img, frames, v).astype(np.float32), x, y)
    img = Image.fromarray(np.round(canvas).astype(np.uint8), "RGB")
    draw_texts(img, [("grindwerk.example", 760, 610, 860, 626), ("Like us on FB!", 850, 610, 950, 626)],
               "center")
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    img.save(path)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--preview", metavar="PNG", help="compose the synth page from the images")
    ap.add_argument("--preview-about", metavar="PNG", help="compose the about page from the images")
    ap.add_argument("--only", metavar="N", type=int, nargs="*", help="paint only these numbers")
    ap.add_argument("--no-generate", action="store_true", help="only compose previews")
    args = ap.parse_args()
    if not args.no_generate:
        generate(set(args.only) if args.only else None)
    if args.preview:
        preview_synth(args.preview)
    if args.preview_about:
        preview_about(args.preview_about)


if __name__ == "__main__":
    main()
