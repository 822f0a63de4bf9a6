#!/usr/bin/env bash
# Plays N bot games (both modes in turn, --chaos on, a fresh random seed each) and replays the
# recording of each headless: every one must come back with the same results.
#   scripts/replay-check.sh [--cross] [GAMES] [BUILD_DIR]
# With --cross the recordings are replayed instead by the replay checker built for x86-64 (GCC
# and clang), wasm32 under node and ARM64 under qemu (scripts/cross-check.sh): every platform
# must come to the results the game recorded.
set -euo pipefail
cross=0
if [[ "${1:-}" == "--cross" ]]; then
  cross=1
  shift
fi
games=${1:-100}
build=${2:-build}
here=$(cd "$(dirname "$0")/.." && pwd)
binary="$build/ombrisk"
[[ -x "$binary" ]] || { echo "replay-check: build the game first ($binary)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
files=()
for ((i = 0; i < games; i++)); do
  mode=$([[ $((i % 2)) -eq 0 ]] && echo Duzevivaz || echo Vovevazaruv)
  storage="$work/game$i"
  "$binary" --headless --no-intro --assets "$here" --autoplay "$mode" --chaos --storage "$storage" >/dev/null 2>&1
  file=$(ls "$storage"/replays/* | tail -1)
  if [[ $cross -eq 1 ]]; then
    files+=("$file")
    continue
  fi
  if "$binary" --headless --assets "$here" --replay "$file" --report "$work/report$i.json" >/dev/null 2>&1; then
    echo "game $i ($mode): the same"
  else
    echo "game $i ($mode): DIFFERENT ($file)"
    cp "$file" "$work/../replay-check-failed-$i.ombrisk-replay" || true
    failed=$((failed + 1))
  fi
done
if [[ $cross -eq 1 ]]; then
  if "$here/scripts/cross-check.sh" "${files[@]}"; then
    echo "replay-check: $games of $games games replayed with the same results on every platform"
    exit 0
  fi
  # Keep the recordings for a look.
  mkdir -p "$work/../replay-check-cross"
  cp "${files[@]}" "$work/../replay-check-cross/" || true
  echo "replay-check: the recordings are kept in $(cd "$work/.." && pwd)/replay-check-cross"
  exit 1
fi
echo "replay-check: $((games - failed)) of $games games replayed with the same results"
[[ $failed -eq 0 ]]
