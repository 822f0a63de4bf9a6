#!/usr/bin/python3
"""The maker's intro clip: two beams sweep in, the letters of ZANDREL are traced one after
another, a shine runs across them and the logo holds still for the rest of the clip.

Usage: intro.py ASSETS_DIR   (writes intro/zandrellogo/0000.png ... and intro/zandrellogo.json)
"""

import json
import math
import multiprocessing
import os
import shutil
import sys
from functools import partial

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from ombriskart import glyphs  # noqa: E402
from ombriskart.neon import Layer, fill, lighten, neon, over, stroke, to_image, tube  # noqa: E402

W, H = 480, 240
FRAMES = 200
FPS = 60
WORD = "ZANDREL"
LETTER_H = 42
SLANT = 0.16
GOLD = (1.0, 0.72, 0.25)
BEAM = (0.3, 0.85, 1.0)
SETTLED = 150  # from this frame on the picture no longer changes


def ease(t):
    t = min(1.0, max(0.0, t))
    return t * t * (3 - 2 * t)


def partial_polyline(ctx, pts, frac):
    """Adds the first `frac` of a polyline's length to the path."""
    seg = [math.dist(a, b) for a, b in zip(pts, pts[1:])]
    total = sum(seg)
    left = total * frac
    ctx.move_to(*pts[0])
    for (a, b), s in zip(zip(pts, pts[1:]), seg):
        if left <= 0:
            break
        k = min(1.0, left / s) if s > 0 else 1.0
        ctx.line_to(a[0] + (b[0] - a[0]) * k, a[1] + (b[1] - a[1]) * k)
        left -= s


def letter_points(lines, ox, oy):
    out = []
    for line in lines:
        out.append([(ox + (x + SLANT * (1 - y)) * LETTER_H, oy + y * LETTER_H) for x, y in line])
    return out


def frame(i):
    f = min(i, SETTLED)
    body_layer, lines_layer = Layer(W, H, 1), Layer(W, H, 1)
    body, lines = body_layer.ctx, lines_layer.ctx
    letters, word_w = glyphs.layout(WORD, LETTER_H)
    x0 = (W - word_w - SLANT * LETTER_H) / 2
    y0 = (H - LETTER_H) / 2 - 6
    top, bottom = y0 - 22, y0 + LETTER_H + 22

    # beams: one from each side, meeting at the middle, then settling as two rails
    t = ease(f / 40)
    reach = W / 2 * t
    for y, side in ((top, -1), (bottom, 1)):
        start = 0 if side < 0 else W
        end = start + (reach if side < 0 else -reach)
        a, b = min(start, end), max(start, end)
        fade = 1.0 - ease((f - 40) / 30)
        if b - a > 1 and fade > 0:
            lines.move_to(a, y)
            lines.line_to(b, y)
            tube(lines, tuple(c * fade for c in BEAM), 2.0, white=0.6 * fade)
    if f >= 40:
        # once they have met, the rails draw in to the width of the word
        k = ease((f - 40) / 50)
        margin = (x0 - 14) * k
        for y in (top, bottom):
            lines.move_to(margin, y)
            lines.line_to(W - margin, y)
            tube(lines, BEAM, 2.0, white=0.6)

    # letters traced one after another, each flickering on as it completes
    for n, (ox, ls) in enumerate(letters):
        start = 30 + n * 11
        frac = ease((f - start) / 22)
        if frac <= 0:
            continue
        flicker = 1.0
        if 0.95 < frac < 1.0 or (f - start - 22) in (1, 3):
            flicker = 0.55
        color = tuple(c * flicker for c in GOLD)
        polys = letter_points(ls, x0 + ox * LETTER_H, y0)
        total = sum(sum(math.dist(a, b) for a, b in zip(p, p[1:])) for p in polys)
        left = total * frac
        for p in polys:
            length = sum(math.dist(a, b) for a, b in zip(p, p[1:]))
            if left <= 0:
                break
            partial_polyline(lines, p, min(1.0, left / length))
            left -= length
        tube(lines, color, 4.0, white=0.65 * flicker)
        if frac >= 1:
            for p in polys:
                body.move_to(*p[0])
                for q in p[1:]:
                    body.line_to(*q)
            stroke(body, (1.0, 0.35, 0.15), 9.0, 0.35)
            body.new_path()

    arr = neon(lines_layer.array(), body_layer.array(), glows=((3.0, 1.6), (11.0, 1.2)))

    # a diagonal shine sweeping over the finished word
    if 112 <= f < SETTLED:
        s = (f - 112) / (SETTLED - 112)
        yy, xx = np.mgrid[0:H, 0:W]
        band = np.exp(-((xx + yy * 0.4 - (-100 + s * (W + 200))) / 26.0) ** 2)
        lit = arr[..., 3:4] * band[..., None] * 0.8
        arr[..., :3] = np.minimum(arr[..., :3] + lit, np.maximum(arr[..., 3:4], 1e-6))
    background = np.zeros_like(arr)
    background[..., 3] = 1.0
    return to_image(over(arr, background), "RGB")


def write_frame(folder, i):
    img = frame(i).quantize(colors=128, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    img.save(os.path.join(folder, "%04d.png" % i), optimize=True)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "assets"
    folder = os.path.join(root, "intro", "zandrellogo")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    with multiprocessing.Pool() as pool:
        pool.map(partial(write_frame, folder), range(SETTLED + 1))
    # the held end of the clip repeats the settled picture
    for i in range(SETTLED + 1, FRAMES):
        shutil.copyfile(os.path.join(folder, "%04d.png" % SETTLED), os.path.join(folder, "%04d.png" % i))
    with open(os.path.join(root, "intro", "zandrellogo.json"), "w") as f:
        json.dump({"frames": FRAMES, "frameWidth": W, "frameHeight": H, "fps": FPS}, f)
        f.write("\n")


if __name__ == "__main__":
    main()
