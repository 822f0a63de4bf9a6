#!/usr/bin/python3
"""Joins the frames of tools/moments/main.cpp into one sheet: a row per moment, its frames left
to right, each scaled to at most 420 pixels wide and named in its corner.

Usage: moments-sheet.py FRAMES_DIR OUT.png
"""

import glob
import os
import sys

from PIL import Image, ImageDraw

MOMENTS = ("pickup", "gift", "bomb", "death")
WIDTH = 420


def main():
    folder, out = sys.argv[1], sys.argv[2]
    rows = []
    for name in MOMENTS:
        files = sorted(glob.glob(os.path.join(folder, name + "-*.png")),
                       key=lambda f: int(f.rsplit("-", 1)[1].split(".")[0]))
        rows.append([Image.open(f).convert("RGB") for f in files])
    first = rows[0][0]
    scale = min(1.0, WIDTH / first.width)
    w, h = int(first.width * scale), int(first.height * scale)
    columns = max(len(r) for r in rows)
    sheet = Image.new("RGB", (columns * (w + 4) + 4, len(rows) * (h + 4) + 4), (40, 40, 40))
    draw = ImageDraw.Draw(sheet)
    for r, frames in enumerate(rows):
        for c, frame in enumerate(frames):
            x, y = 4 + c * (w + 4), 4 + r * (h + 4)
            sheet.paste(frame.resize((w, h), Image.LANCZOS), (x, y))
            draw.text((x + 4, y + 2), "%s %d" % (MOMENTS[r], c), fill=(255, 255, 0))
    sheet.save(out)


if __name__ == "__main__":
    main()
