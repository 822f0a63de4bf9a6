#!/usr/bin/python3
"""Writes a contact sheet of every texture, plus the enemies, ship and pickups on both arena
floors at play scale, so the look can be judged at a glance.

Usage: contact-sheet.py [ASSETS_DIR] [OUTPUT_PNG]   (defaults: assets, build-art/contact-sheet.png)
"""

import glob
import os
import re
import sys

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
CELL = 300
MAX = 260


def checker(w, h, a=(24, 24, 30), b=(34, 34, 42), step=16):
    img = Image.new("RGB", (w, h), a)
    d = ImageDraw.Draw(img)
    for y in range(0, h, step):
        for x in range((y // step) % 2 * step, w, 2 * step):
            d.rectangle([x, y, x + step - 1, y + step - 1], fill=b)
    return img


def textures(root):
    files = sorted(glob.glob(os.path.join(root, "textures", "*", "*.png")))
    order = ["objects", "traps", "ui", "tiles", "tiles2"]
    def key(f):
        parts = re.split(r"(\d+)", os.path.basename(f))
        natural = [int(p) if p.isdigit() else p for p in parts]
        return order.index(os.path.basename(os.path.dirname(f))), natural

    return sorted(files, key=key)


def arena_strip(root, floor_name, width=1800, height=360):
    """Sprites at play scale (the world is drawn at 0.8 of its points) on a floor."""
    tex = os.path.join(root, "textures")
    tile = Image.open(os.path.join(tex, "tiles", floor_name + ".png")).convert("RGBA")
    scale = 0.8  # stored pictures are 2 px per point; this shows them as on a 1920-px-wide screen
    tile = tile.resize((int(tile.width * scale), int(tile.height * scale)), Image.LANCZOS)
    strip = Image.new("RGBA", (width, height))
    for y in range(0, height, tile.height):
        for x in range(0, width, tile.width):
            strip.paste(tile, (x, y))
    names = ["player-level0", "player-level6", "player-level13", "ammo", "staty", "followy", "lineary", "rapidy",
             "splitty", "splitty-particle", "bouncy", "smarty", "trap", "item-boost", "item-weapon",
             "item-fragments", "item-clock", "item-bomb"]
    x = 30
    for i, name in enumerate(names):
        path = os.path.join(tex, "traps" if name == "trap" else "objects", name + ".png")
        img = Image.open(path).convert("RGBA")
        img = img.resize((max(1, int(img.width * scale)), max(1, int(img.height * scale))), Image.LANCZOS)
        y = height // 2 - img.height // 2 + (40 if i % 2 else -40)
        strip.alpha_composite(img, (x, y))
        # the same sprite fading in, at a quarter alpha
        faded = img.copy()
        faded.putalpha(faded.getchannel("A").point(lambda v: v // 4))
        strip.alpha_composite(faded, (x, y + (110 if i % 2 == 0 else -110)))
        x += img.width + 22
    return strip.convert("RGB")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "assets"
    out = sys.argv[2] if len(sys.argv) > 2 else os.path.join("build-art", "contact-sheet.png")
    font = ImageFont.truetype(FONT, 14)
    files = textures(root)
    cols = 6
    rows = (len(files) + cols - 1) // cols
    strips = [arena_strip(root, "background-blue"), arena_strip(root, "background-pink")]
    sheet_w = max(cols * CELL, max(s.width for s in strips))
    sheet_h = rows * CELL + sum(s.height + 10 for s in strips)
    sheet = checker(sheet_w, sheet_h)
    d = ImageDraw.Draw(sheet)
    for i, f in enumerate(files):
        img = Image.open(f).convert("RGBA")
        w, h = img.size
        k = min(1.0, MAX / max(w, h))
        shown = img.resize((max(1, int(w * k)), max(1, int(h * k))), Image.LANCZOS) if k < 1 else img
        cx, cy = (i % cols) * CELL, (i // cols) * CELL
        sheet.paste(shown, (cx + (CELL - shown.width) // 2, cy + (CELL - 24 - shown.height) // 2), shown)
        label = "%s %dx%d" % (os.path.splitext(os.path.basename(f))[0], w, h)
        d.text((cx + 6, cy + CELL - 22), label, fill=(200, 210, 220), font=font)
    y = rows * CELL
    for s in strips:
        sheet.paste(s, (0, y))
        y += s.height + 10
    os.makedirs(os.path.dirname(out) or ".", exist_ok=True)
    sheet.save(out)
    print(out)


if __name__ == "__main__":
    main()
