#!/usr/bin/python3
"""Draws the Android launcher icon from the game's own pictures: the top-rank ship over the blue
arena floor. Writes the adaptive icon's two layers (108 dp each, the ship inside the 66 dp circle
that every launcher mask keeps) and the composed legacy icon, for every screen density.

Usage: android-icon.py RES_DIR   (android/app/src/main/res)
"""

import os
import sys

import numpy as np
from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import textures  # noqa: E402
from ombriskart.neon import save  # noqa: E402

DENSITIES = {"mdpi": 1.0, "hdpi": 1.5, "xhdpi": 2.0, "xxhdpi": 3.0, "xxxhdpi": 4.0}
LAYER_DP = 108
LEGACY_DP = 48
WORK = 1024  # every layer is drawn once at this size, then scaled down


def background():
    floor = textures.floor((0.022, 0.04, 0.085), (0.12, 0.32, 0.62), 11)
    tile = floor.convert("RGBA").resize((WORK // 2, WORK // 2), Image.LANCZOS)
    out = Image.new("RGBA", (WORK, WORK))
    for x in (0, WORK // 2):
        for y in (0, WORK // 2):
            out.paste(tile, (x, y))
    # a soft light behind the ship
    yy, xx = np.mgrid[0:WORK, 0:WORK] / WORK - 0.5
    glow = np.exp(-(xx ** 2 + yy ** 2) / 0.05)[..., None] * np.array([0.10, 0.22, 0.40])
    rgb = np.clip(np.asarray(out, dtype=np.float64)[..., :3] / 255 + glow, 0, 1)
    return Image.fromarray((rgb * 255 + 0.5).astype(np.uint8), "RGB").convert("RGBA")


def foreground():
    ship = textures.ship(13).rotate(90, resample=Image.BICUBIC, expand=True)  # nose up
    # the ship's larger side fills 60 of the 66 dp that stay visible under any mask
    scale = WORK * 60 / LAYER_DP / max(ship.width, ship.height)
    width, height = round(ship.width * scale), round(ship.height * scale)
    ship = ship.resize((width, height), Image.LANCZOS)
    out = Image.new("RGBA", (WORK, WORK), (0, 0, 0, 0))
    out.alpha_composite(ship, ((WORK - width) // 2, (WORK - height) // 2))
    return out


def legacy(back, front):
    # The legacy icon shows the middle 72 of the 108 dp, with rounded corners.
    inner = WORK * 72 // LAYER_DP
    edge = (WORK - inner) // 2
    whole = Image.alpha_composite(back, front).crop((edge, edge, edge + inner, edge + inner))
    mask = Image.new("L", (inner, inner), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, inner - 1, inner - 1), radius=inner // 6, fill=255)
    whole.putalpha(mask)
    return whole


def main():
    res = sys.argv[1] if len(sys.argv) > 1 else "android/app/src/main/res"
    back, front = background(), foreground()
    icon = legacy(back, front)
    for name, scale in DENSITIES.items():
        folder = os.path.join(res, "mipmap-" + name)
        layer = round(LAYER_DP * scale)
        save(back.resize((layer, layer), Image.LANCZOS).convert("RGB"), os.path.join(folder, "ic_launcher_background.png"))
        save(front.resize((layer, layer), Image.LANCZOS), os.path.join(folder, "ic_launcher_foreground.png"))
        size = round(LEGACY_DP * scale)
        save(icon.resize((size, size), Image.LANCZOS), os.path.join(folder, "ic_launcher.png"))
    adaptive = os.path.join(res, "mipmap-anydpi-v26")
    os.makedirs(adaptive, exist_ok=True)
    with open(os.path.join(adaptive, "ic_launcher.xml"), "w") as out:
        out.write('<?xml version="1.0" encoding="utf-8"?>\n'
                  '<adaptive-icon xmlns:android="http://schemas.android.com/apk/res/android">\n'
                  '    <background android:drawable="@mipmap/ic_launcher_background" />\n'
                  '    <foreground android:drawable="@mipmap/ic_launcher_foreground" />\n'
                  '</adaptive-icon>\n')


if __name__ == "__main__":
    main()
