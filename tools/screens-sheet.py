"""Joins the shots of tools/screens.sh into one contact sheet per window size: two rows of five
screens per language, each shot shrunk to the same height and named above.

Usage: screens-sheet.py OUT_DIR SIZE [SIZE...]   (SIZE as WIDTHxHEIGHT)
"""
import glob
import os
import sys

from PIL import Image, ImageDraw, ImageFont

LANGS = ["en", "fr", "es"]
SCREENS = ["01-mode-0", "02-page-turn", "03-mode-1", "04-options", "05-leaderboard",
           "06-help", "07-playing", "08-pause", "late-play", "10-debrief"]
THUMB_HEIGHT = 300
CAPTION = 26
GAP = 8
COLUMNS = 5


def shot(folder, name):
    if name == "late-play":
        plays = sorted(glob.glob(os.path.join(folder, "play", "*-play.png")))
        return plays[-1] if plays else None
    path = os.path.join(folder, name + ".png")
    return path if os.path.exists(path) else None


def sheet(out, size):
    w, h = (int(v) for v in size.split("x"))
    tw = round(w * THUMB_HEIGHT / h)
    font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 18)
    rows_per_lang = (len(SCREENS) + COLUMNS - 1) // COLUMNS
    width = GAP + COLUMNS * (tw + GAP)
    height = CAPTION + GAP + len(LANGS) * rows_per_lang * (THUMB_HEIGHT + CAPTION + GAP)
    page = Image.new("RGB", (width, height), (24, 24, 30))
    draw = ImageDraw.Draw(page)
    draw.text((GAP, 4), f"{size}", fill=(255, 255, 255), font=font)
    for li, lang in enumerate(LANGS):
        for i, name in enumerate(SCREENS):
            row, col = li * rows_per_lang + i // COLUMNS, i % COLUMNS
            top = CAPTION + GAP + row * (THUMB_HEIGHT + CAPTION + GAP)
            left = GAP + col * (tw + GAP)
            draw.text((left, top + 2), f"{lang} {name}", fill=(200, 210, 230), font=font)
            path = shot(os.path.join(out, f"{lang}-{size}"), name)
            if not path:
                draw.rectangle([left, top + CAPTION, left + tw, top + CAPTION + THUMB_HEIGHT], outline=(200, 60, 60))
                continue
            picture = Image.open(path).convert("RGB").resize((tw, THUMB_HEIGHT), Image.LANCZOS)
            page.paste(picture, (left, top + CAPTION))
    target = os.path.join(out, f"sheet-{size}.png")
    page.save(target)
    print(target)


def main():
    out, sizes = sys.argv[1], sys.argv[2:]
    for size in sizes:
        sheet(out, size)


if __name__ == "__main__":
    main()
