#!/usr/bin/env bash
# Regenerates every picture, sound, music loop, the intro clip and the fonts under assets/ from
# the sources in tools/. Deterministic: running it twice gives the same files.
# Needs Debian's python3 with PIL, numpy and cairo, fonts-dejavu-core and vorbis-tools
# (OMBRISK_WITH_TOOLS=1 scripts/install-deps.sh installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
PY=/usr/bin/python3
ASSETS=assets

# generated folders are rebuilt from scratch, so a renamed asset leaves nothing behind
rm -rf "$ASSETS/textures" "$ASSETS/sfx" "$ASSETS/musics" "$ASSETS/intro" "$ASSETS/fonts"

echo "make-assets: textures"
"$PY" tools/textures.py "$ASSETS"
echo "make-assets: intro clip"
"$PY" tools/intro.py "$ASSETS"
echo "make-assets: sound effects"
"$PY" tools/sfx.py "$ASSETS"
if [[ -f tools/music.py ]]; then
  echo "make-assets: music"
  "$PY" tools/music.py "$ASSETS"
fi

echo "make-assets: desktop icon"
"$PY" tools/icon.py dist/linux
# The window shows the same icon (64 pixels are plenty for a task switcher).
cp dist/linux/icons/hicolor/64x64/apps/ombrisk.png "$ASSETS/icon.png"
echo "make-assets: web app icons"
"$PY" tools/icon.py --web web/icons
echo "make-assets: Android launcher icon"
"$PY" tools/android-icon.py android/app/src/main/res

echo "make-assets: fonts"
DEJAVU=/usr/share/fonts/truetype/dejavu
mkdir -p "$ASSETS/fonts"
cp "$DEJAVU/DejaVuSans.ttf" "$DEJAVU/DejaVuSans-Bold.ttf" "$ASSETS/fonts/"
cp /usr/share/doc/fonts-dejavu-core/copyright "$ASSETS/fonts/LICENSE-DejaVu.txt"

if [[ -f tools/check-assets.py ]]; then
  "$PY" tools/check-assets.py "$ASSETS"
fi
du -sh "$ASSETS"
