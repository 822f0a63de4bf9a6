#!/usr/bin/env bash
# A pickup taken, a weapon given, a bomb in a crowd and the ship's death, frame by frame (every
# third frame, a tenth of a second apart), at a desktop window's 1280x720 and a phone's 844x390:
# one sheet per size, a row per moment.
# Usage: tools/moments.sh [OUT]   (default /tmp/ombrisk-moments)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-/tmp/ombrisk-moments}
cmake -S . -B build-screens -DCMAKE_BUILD_TYPE=Release -DOMBRISK_TESTS=OFF >/dev/null
cmake --build build-screens --target ombrisk-moments -j"${OMBRISK_JOBS:-4}" >/dev/null
for size in 1280x720 844x390; do
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy build-screens/ombrisk-moments . "$out/$size" "$size"
  /usr/bin/python3 tools/moments-sheet.py "$out/$size" "$out/sheet-$size.png"
  echo "moments: $out/sheet-$size.png"
done
