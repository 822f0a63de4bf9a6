#!/usr/bin/python3
"""Draws the desktop icon: the top-rank ship, nose up, in the neon frame of the mode icons, at
the sizes desktops look for. Run with the output root; the pictures land in
OUT/icons/hicolor/NxN/apps/ombrisk.png. With --web, the web app's icons instead: the same icon at
192 and 512 pixels (icon-N.png), and a "maskable" one at 512 with the icon inside the middle 80 %
on black, which a phone may cut to any shape (icon-maskable-512.png).

Usage: icon.py OUT_DIR
       icon.py --web OUT_DIR
"""

import math
import os
import sys

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import textures  # noqa: E402
from ombriskart.neon import Layer, darken, fade_edges, fill, neon, rounded_rect, save, to_image, tube  # noqa: E402

SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)
POINTS = 128  # the icon is drawn on a square of this many points
LARGEST = max(SIZES)


def ship_drawing(level):
    """The ship's own drawing function and size, as the texture tool paints it into the game."""
    got = {}
    saved = textures.sprite
    textures.sprite = lambda w, h, draw, glows, edge: got.update(w=w, h=h, draw=draw)
    try:
        textures.ship(level)
    finally:
        textures.sprite = saved
    return got


def icon():
    scale = LARGEST / POINTS
    body, lines = Layer(POINTS, POINTS, scale), Layer(POINTS, POINTS, scale)
    frame = textures.CYAN
    rounded_rect(body.ctx, 6, 6, 116, 116, 26)
    fill(body.ctx, darken(frame, 0.82), 0.95)
    body.ctx.new_path()
    rounded_rect(lines.ctx, 6, 6, 116, 116, 26)
    tube(lines.ctx, frame, 3.6, core=0.4, white=0.5)
    lines.ctx.new_path()

    ship = ship_drawing(13)
    grow = 1.2  # the ship fills most of the frame, nose pointing up
    for ctx in (body.ctx, lines.ctx):
        ctx.save()
        ctx.translate(POINTS / 2, POINTS / 2 + 2)
        ctx.rotate(-math.pi / 2)
        ctx.scale(grow, grow)
        ctx.translate(-ship["w"] / 2, -ship["h"] / 2)
    ship["draw"](body.ctx, lines.ctx)
    for ctx in (body.ctx, lines.ctx):
        ctx.restore()

    glows = ((1.3 * scale, 1.4), (4.0 * scale, 0.95))
    return to_image(fade_edges(neon(lines.array(), body.array(), glows), scale))


def web_icons(root):
    big = icon()
    for size in (192, 512):
        save(big.resize((size, size), Image.LANCZOS), os.path.join(root, "icon-%d.png" % size))
    inner = int(LARGEST * 0.8)
    maskable = Image.new("RGBA", (LARGEST, LARGEST), (0, 0, 0, 255))
    small = big.resize((inner, inner), Image.LANCZOS)
    maskable.alpha_composite(small, ((LARGEST - inner) // 2, (LARGEST - inner) // 2))
    save(maskable, os.path.join(root, "icon-maskable-512.png"))


def main():
    if len(sys.argv) > 2 and sys.argv[1] == "--web":
        web_icons(sys.argv[2])
        return
    root = sys.argv[1] if len(sys.argv) > 1 else "dist/linux"
    big = icon()
    for size in SIZES:
        img = big if size == LARGEST else big.resize((size, size), Image.LANCZOS)
        save(img, os.path.join(root, "icons", "hicolor", "%dx%d" % (size, size), "apps", "ombrisk.png"))


if __name__ == "__main__":
    main()
