#!/usr/bin/env bash
# Plays N bot games (both modes in turn, --chaos on, a fresh random seed each) and replays the
# recording of each headless: every one must come back with the same results.
#   scripts/replay-check.sh [GAMES] [BUILD_DIR]
set -euo pipefail
games=${1:-100}
build=${2:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
binary="$build/ombrisk"
[[ -x "$binary" ]] || { echo "replay-check: build the game first ($binary)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for ((i = 0; i < games; i++)); do
  mode=$([[ $((i % 2)) -eq 0 ]] && echo Duzevivaz || echo Vovevazaruv)
  storage="$work/game$i"
  "$binary" --headless --no-intro --assets "$here" --autoplay "$mode" --chaos --storage "$storage" >/dev/null 2>&1
  file=$(ls "$storage"/replays/* | tail -1)
  if "$binary" --headless --assets "$here" --replay "$file" --report "$work/report$i.json" >/dev/null 2>&1; then
    echo "game $i ($mode): the same"
  else
    echo "game $i ($mode): DIFFERENT ($file)"
    cp "$file" "$work/../replay-check-failed-$i.ombrisk-replay" || true
    failed=$((failed + 1))
  fi
done
echo "replay-check: $((games - failed)) of $games games replayed with the same results"
[[ $failed -eq 0 ]]
