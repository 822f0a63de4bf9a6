#!/usr/bin/env bash
# Shoots every screen of the game, headless, in English, French and Spanish at six window sizes,
# and joins the shots into one contact sheet per size.
#
#   tools/screens.sh [OUT_DIR]      (default: build-screens/shots)
#
# Needs the game's build dependencies and python3-pil (OMBRISK_WITH_TOOLS=1 scripts/install-deps.sh).
# Writes OUT_DIR/LANG-WxH/*.png (the bot's shots of a game under play/) and OUT_DIR/sheet-WxH.png.
set -euo pipefail
cd "$(dirname "$0")/.."
OUT="${1:-build-screens/shots}"
JOBS="${OMBRISK_JOBS:-6}"
SIZES=(960x540 1280x720 1280x800 2400x1080 800x480 2560x1440)
LANGS=(en fr es)

cmake -S . -B build-screens -DCMAKE_BUILD_TYPE=Release -DOMBRISK_TESTS=OFF >/dev/null
cmake --build build-screens --target ombrisk-screens -j"$JOBS" >/dev/null

mkdir -p "$OUT"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
running=0
for size in "${SIZES[@]}"; do
  for lang in "${LANGS[@]}"; do
    dir="$OUT/$lang-$size"
    rm -rf "$dir"
    ( build-screens/ombrisk-screens . "$dir" "$size" "$lang" >"$OUT/$lang-$size.log" 2>&1 ||
        echo "screens: $lang $size failed (see $OUT/$lang-$size.log)" >&2 ) &
    running=$((running + 1))
    if (( running >= JOBS )); then
      wait -n || true
      running=$((running - 1))
    fi
  done
done
wait
/usr/bin/python3 tools/screens-sheet.py "$OUT" "${SIZES[@]}"
