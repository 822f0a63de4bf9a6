"""Neon vector drawing on top of cairo and numpy.

Everything is drawn in points on a surface of twice the point size, the way the game stores its
pictures. A picture is built from layers: a dim body, bright strokes, and a glow made by blurring
the strokes. Colours are (r, g, b) floats in 0..1; pixel arrays are premultiplied RGBA floats.
"""

import math
import os

import cairo
import numpy as np
from PIL import Image

SCALE = 2  # pixels per point in the stored pictures


def hex_rgb(value):
    return ((value >> 16) & 255) / 255.0, ((value >> 8) & 255) / 255.0, (value & 255) / 255.0


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def lighten(c, t):
    return mix(c, (1.0, 1.0, 1.0), t)


def darken(c, t):
    return mix(c, (0.0, 0.0, 0.0), t)


class Layer:
    """A cairo surface of w x h points stored at SCALE, with a context working in points."""

    def __init__(self, w, h, scale=SCALE):
        self.w, self.h, self.scale = w, h, scale
        self.pw, self.ph = int(round(w * scale)), int(round(h * scale))
        self.surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, self.pw, self.ph)
        self.ctx = cairo.Context(self.surface)
        self.ctx.scale(scale, scale)
        self.ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        self.ctx.set_line_cap(cairo.LINE_CAP_ROUND)

    def array(self):
        """Premultiplied RGBA float array (ph, pw, 4)."""
        self.surface.flush()
        stride = self.surface.get_stride()
        raw = np.frombuffer(self.surface.get_data(), dtype=np.uint8)
        raw = raw.reshape(self.ph, stride // 4, 4)[:, : self.pw, :]
        # cairo keeps native-endian ARGB: B, G, R, A bytes on little-endian machines
        return np.stack([raw[..., 2], raw[..., 1], raw[..., 0], raw[..., 3]], axis=-1).astype(np.float64) / 255.0


# -- paths -------------------------------------------------------------------------------------


def poly(ctx, points, close=True):
    ctx.move_to(*points[0])
    for p in points[1:]:
        ctx.line_to(*p)
    if close:
        ctx.close_path()


def rounded_rect(ctx, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def regular(cx, cy, r, n, start=0.0):
    return [(cx + r * math.cos(start + 2 * math.pi * i / n), cy + r * math.sin(start + 2 * math.pi * i / n)) for i in range(n)]


def star(cx, cy, r_out, r_in, n, start=-math.pi / 2):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = start + math.pi * i / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def mirror_y(points, cy):
    """The points followed by their mirror image across y = cy, in reverse order (a closed outline)."""
    return list(points) + [(x, 2 * cy - y) for x, y in reversed(points)]


# -- pixels ------------------------------------------------------------------------------------


def _gauss_kernel(sigma):
    radius = max(1, int(math.ceil(sigma * 3)))
    x = np.arange(-radius, radius + 1, dtype=np.float64)
    k = np.exp(-0.5 * (x / sigma) ** 2)
    return k / k.sum()


def blur(arr, sigma, wrap=False):
    """Separable gaussian blur (sigma in pixels) of an (h, w, c) array; `wrap` blurs as a torus."""
    if sigma <= 0:
        return arr.copy()
    k = _gauss_kernel(sigma)
    r = len(k) // 2
    out = arr
    for axis in (0, 1):
        n = out.shape[axis]
        if wrap:
            # circular convolution through the FFT keeps tiles seamless
            kk = np.zeros(n)
            for i, v in enumerate(k):
                kk[(i - r) % n] += v
            fk = np.fft.rfft(kk)
            shape = [1, 1, 1]
            shape[axis] = len(fk)
            out = np.fft.irfft(np.fft.rfft(out, axis=axis) * fk.reshape(shape), n=n, axis=axis)
        else:
            pad = [(0, 0)] * out.ndim
            pad[axis] = (r, r)
            p = np.pad(out, pad)
            acc = np.zeros_like(out)
            for i, v in enumerate(k):
                sl = [slice(None)] * out.ndim
                sl[axis] = slice(i, i + n)
                acc += v * p[tuple(sl)]
            out = acc
    return out


def over(top, bottom):
    """Porter-Duff 'over' for premultiplied arrays."""
    return top + bottom * (1.0 - top[..., 3:4])


def add_glow(arr, sigma, gain, wrap=False):
    """Light spreading from `arr`: a blurred copy, brightened, as a premultiplied layer."""
    g = blur(arr, sigma, wrap) * gain
    g[..., 3] = np.clip(g[..., 3], 0, 1)
    g[..., :3] = np.minimum(g[..., :3], g[..., 3:4])
    return g


def neon(lines, body=None, glows=((3.0, 1.6), (9.0, 0.9)), wrap=False):
    """Bright strokes over their own glow over a dim body."""
    result = body if body is not None else np.zeros_like(lines)
    for sigma, gain in reversed(glows):
        result = over(add_glow(lines, sigma, gain, wrap), result)
    return over(lines, result)


def fade_edges(arr, margin_px):
    """Fades alpha to zero within `margin_px` of the border, so no glow is cut off hard."""
    h, w = arr.shape[:2]
    y = np.minimum(np.arange(h), np.arange(h)[::-1]) / max(1, margin_px)
    x = np.minimum(np.arange(w), np.arange(w)[::-1]) / max(1, margin_px)
    m = np.clip(np.minimum.outer(y, x), 0, 1)
    m = m * m * (3 - 2 * m)
    return arr * m[..., None]


def to_image(arr, mode="RGBA"):
    a = np.clip(arr[..., 3:4], 0, 1)
    rgb = np.where(a > 1e-6, arr[..., :3] / np.maximum(a, 1e-6), 0)
    out = np.concatenate([np.clip(rgb, 0, 1), a], axis=-1)
    img = Image.fromarray(np.round(out * 255).astype(np.uint8), "RGBA")
    return img if mode == "RGBA" else img.convert(mode)


def save(img, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    img.save(path, optimize=True)


def stroke(ctx, color, width, alpha=1.0):
    ctx.set_source_rgba(color[0], color[1], color[2], alpha)
    ctx.set_line_width(width)
    ctx.stroke_preserve()


def fill(ctx, color, alpha=1.0):
    ctx.set_source_rgba(color[0], color[1], color[2], alpha)
    ctx.fill_preserve()


def tube(ctx, color, width, core=0.45, white=0.75):
    """Strokes the current path as a neon tube: coloured outside, white-hot inside; clears the path."""
    stroke(ctx, color, width)
    stroke(ctx, lighten(color, white), width * core)
    ctx.new_path()
