#!/usr/bin/python3
"""Packs the game's assets for the browser into a few files the page fetches on its own.

Only the first pack ("menu": fonts, texts, settings and the pictures the Welcome screen shows
first) is needed before the first frame; the rest of the menus' pictures ("more": the second
mode's page, the options' check boxes), the game's pictures and sounds ("play"), the music
("music") and the intro ("intro", played only with ?intro) come after it, in the background. A
picture still to come is drawn clear at its size until it comes. Fonts are cut to the characters
the game can show (Latin letters and punctuation), and the menu's large gradients go at half their
point resolution (they are smooth and are stretched anyway).

A pack is one file: a 4-byte little-endian length, that many bytes of JSON
{"files": [[path, size], ...]}, then the files' bytes one after the other. Writes OUT/NAME.pack for
each pack and OUT/ombrisk-packs.json, which tells the page each pack's size, the folders its
pictures and sounds are loaded from, the sounds it brings and its pictures' names and sizes in
points.

Usage: pack.py ASSETS_DIR OUT_DIR
"""

import io
import json
import os
import struct
import sys

# The interface pictures that are not in the first pack.
LATER_UI = ["stick-base.png", "stick-knob.png", "icon-minesweeper.png", "check-off.png", "check-on.png",
            "progress-bg.png", "progress-fill.png", "lives.png", "score.png", "time.png"]
# (pack, source relative to ASSETS_DIR, destination in the page's file system, how)
# A picture's folder decides which pictures share atlas pages; the game finds pictures and sounds
# by their base name, whatever folder they are in.
PACKS = [
    ("menu", [
        ("fonts/DejaVuSans.ttf", "/assets/fonts/DejaVuSans.ttf", "font"),
        ("fonts/DejaVuSans-Bold.ttf", "/assets/fonts/DejaVuSans-Bold.ttf", "font"),
        ("settings.json", "/assets/settings.json", "copy"),
        ("xml/*.xml", "/assets/xml/", "copy"),
        ("textures/ui/*.png", "/assets/textures/ui/", "copy", LATER_UI),
        ("textures/tiles/background.png", "/assets/textures/menu/background.png", "copy"),
        ("textures/tiles2/gradiant-classic@1x.png", "/assets/textures/menu/gradiant-classic@0.5x.png", "half"),
    ]),
    ("more", [
        ("textures/ui/icon-minesweeper.png", "/assets/textures/more/icon-minesweeper.png", "copy"),
        ("textures/ui/check-*.png", "/assets/textures/more/", "copy"),
        ("textures/ui/progress-*.png", "/assets/textures/more/", "copy"),
        ("textures/tiles2/gradiant-minesweeper@1x.png", "/assets/textures/more/gradiant-minesweeper@0.5x.png",
         "half"),
    ]),
    ("play", [
        ("textures/ui/lives.png", "/assets/textures/hud/lives.png", "copy"),
        ("textures/ui/score.png", "/assets/textures/hud/score.png", "copy"),
        ("textures/ui/time.png", "/assets/textures/hud/time.png", "copy"),
        ("textures/objects/*.png", "/assets/textures/objects/", "copy"),
        ("textures/ui/stick-*.png", "/assets/textures/sticks/", "copy"),
        ("textures/tiles/background-*.png", "/assets/textures/tiles/", "copy"),
        ("textures/traps/*.png", "/assets/textures/traps/", "copy"),
        ("sfx/*.wav", "/assets/sfx/", "copy"),
    ]),
    ("music", [
        ("musics/*.ogg", "/assets/musics/", "copy"),
    ]),
    ("intro", [
        ("intro/zandrellogo.json", "/assets/intro/zandrellogo.json", "copy"),
        ("intro/zandrellogo/*.png", "/assets/intro/zandrellogo/", "copy"),
    ]),
]
# The folders of pictures and sounds the game loads, by pack (the intro reads its own files).
LOADED = ("/assets/textures/", "/assets/sfx/", "/assets/musics/")
SOUNDS = (".wav", ".ogg")
# The characters the game's texts use, and the Latin letters a player's name may hold.
FONT_CHARACTERS = "U+0020-007E,U+00A0-024F,U+2010-2027,U+2030-203A,U+20AC,U+2122,U+2190-2195,U+FFFD"


def subset_font(data):
    try:
        from fontTools import subset
        from fontTools.ttLib import TTFont
    except ImportError:
        print("pack: fontTools is missing: the fonts go whole", file=sys.stderr)
        return data
    options = subset.Options()
    options.layout_features = ["*"]
    options.notdef_outline = True
    options.name_IDs = ["*"]
    options.name_legacy = True
    options.name_languages = ["*"]
    options.drop_tables += ["FFTM"]
    font = TTFont(io.BytesIO(data))
    subsetter = subset.Subsetter(options)
    unicodes = []
    for part in FONT_CHARACTERS.split(","):
        a, _, b = part[2:].partition("-")
        unicodes.extend(range(int(a, 16), int(b or a, 16) + 1))
    subsetter.populate(unicodes=unicodes)
    subsetter.subset(font)
    out = io.BytesIO()
    font.save(out)
    return out.getvalue()


def half_picture(data):
    from PIL import Image
    image = Image.open(io.BytesIO(data))
    image = image.resize((image.width // 2, image.height // 2), Image.LANCZOS)
    out = io.BytesIO()
    image.save(out, "PNG", optimize=True)
    return out.getvalue()


def picture(path, data):
    """A picture's name and size in points, as the game reads them: "name@1x.png" is at its point
    size, "name@0.5x.png" at half of it, any other at twice it."""
    width, height = struct.unpack(">II", data[16:24])
    name = os.path.splitext(os.path.basename(path))[0]
    scale = 2.0
    for suffix, s in (("@1x", 1.0), ("@0.5x", 0.5)):
        if name.endswith(suffix):
            name, scale = name[:-len(suffix)], s
    return [name, width / scale, height / scale]


def expand(assets, source, destination, skip):
    import glob
    if "*" not in source:
        return [(os.path.join(assets, source), destination)]
    found = sorted(glob.glob(os.path.join(assets, source)))
    return [(f, destination + os.path.basename(f)) for f in found if os.path.basename(f) not in skip]


def main():
    assets, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    table = {}
    for name, entries in PACKS:
        files = []
        for entry in entries:
            source, destination, how = entry[:3]
            skip = entry[3] if len(entry) > 3 else []
            matched = expand(assets, source, destination, skip)
            if not matched:
                sys.exit("pack: nothing matches %s" % source)
            for path, target in matched:
                with open(path, "rb") as f:
                    data = f.read()
                if how == "font":
                    data = subset_font(data)
                elif how == "half":
                    data = half_picture(data)
                files.append((target, data))
        header = json.dumps({"files": [[t, len(d)] for t, d in files]}, separators=(",", ":")).encode()
        blob = struct.pack("<I", len(header)) + header + b"".join(d for _, d in files)
        file_name = "ombrisk-%s.pack" % name
        with open(os.path.join(out, file_name + ".tmp"), "wb") as f:
            f.write(blob)
        os.replace(os.path.join(out, file_name + ".tmp"), os.path.join(out, file_name))
        folders = sorted({os.path.dirname(t) for t, _ in files if t.startswith(LOADED)})
        sounds = sorted(os.path.basename(t) for t, _ in files if t.endswith(SOUNDS))
        pictures = [picture(t, d) for t, d in files if t.startswith("/assets/textures/") and t.endswith(".png")]
        table[name] = {"file": file_name, "bytes": len(blob), "folders": folders, "sounds": sounds,
                       "pictures": pictures}
    with open(os.path.join(out, "ombrisk-packs.json"), "w") as f:
        json.dump(table, f, indent=1)


if __name__ == "__main__":
    main()
