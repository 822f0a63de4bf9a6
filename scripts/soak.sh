#!/usr/bin/env bash
# A long soak run: the bot plays both modes in turn under AddressSanitizer, UndefinedBehavior-
# Sanitizer and LeakSanitizer, with back-key presses, quits and trips to the background at
# random moments. Any sanitizer report or leak fails the run.
#   scripts/soak.sh [SIMULATED_SECONDS]   (default 36000: ten hours of play)
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_TO_PLAY=${1:-36000}
./scripts/install-deps.sh
BUILD=${OMBRISK_SOAK_BUILD:-build-soak}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DOMBRISK_SANITIZE=ON -DOMBRISK_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target ombrisk
STORAGE=$(mktemp -d)
REPORT=${OMBRISK_SOAK_REPORT:-$BUILD/soak-report.json}
trap 'rm -rf "$STORAGE"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
"$BUILD/ombrisk" --headless --no-intro --storage "$STORAGE" --autoplay Duzevivaz,Vovevazaruv --chaos \
  --games 1000000 --seconds "$SECONDS_TO_PLAY" --report "$REPORT" >"$BUILD/soak.log" 2>&1
echo "soak: ${SECONDS_TO_PLAY} s of play, no sanitizer report, no leak; report in $REPORT"
python3 - "$REPORT" <<'PY' 2>/dev/null || true
import json, sys
run = json.load(open(sys.argv[1]))
r = run["run"]
print(f"soak: {len(run['games'])} games, {r['chaosEvents']} injected events, {r['wallSeconds']:.0f} s wall, "
      f"peak {r['peakResidentMB']:.0f} MB, frame p99 {r['frameMs']['p99']:.2f} ms")
PY
