#!/usr/bin/env bash
# Records the golden games of tests/replays/ again, after a deliberate change of the rules:
#   scripts/record-goldens.sh [BUILD_DIR]
# - vovevazaruv-short: the bot's Vovevazaruv game to its end (bombs, burst pickups, the death).
# - duzevivaz-minutes: four minutes of the bot's Duzevivaz (gun gifts, Splitty fragments).
# - duzevivaz-window: four minutes of Duzevivaz in a real window under Xvfb, at real and uneven
#   frame times: the bot plays, and now and then the arrow keys park the ship in the top-left
#   corner, where chasers come in, so that it dies (the help's pause, deaths, gifts, fragments).
# Each one is replayed, and what it came to is written beside it; the test suite checks both.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
binary="$build/ombrisk"
[[ -x "$binary" ]] || { echo "record-goldens: build the game first ($binary)" >&2; exit 1; }
out="$here/tests/replays"
work=$(mktemp -d)
trap 'rm -rf "$work"; [[ -n "${xvfb:-}" ]] && kill "$xvfb" 2>/dev/null || true' EXIT
mkdir -p "$out"
export SDL_AUDIODRIVER=dummy

keep() {  # name storage
  local file
  file=$(ls "$2"/replays/*.ombrisk-replay | tail -1)
  cp "$file" "$out/$1.ombrisk-replay"
  chmod 644 "$out/$1.ombrisk-replay"
  SDL_VIDEODRIVER=dummy "$binary" --headless --assets "$here" --replay "$out/$1.ombrisk-replay" \
    --report "$work/$1.json" >/dev/null 2>&1
  # Only the recorded results are kept: the timings of the run change from one run to the next.
  sed -n '/"recorded"/,/^  }/p' "$work/$1.json" | sed '1s/.*/{/; $s/.*/}/' >"$out/$1.results.json"
  echo "record-goldens: $1 ($(stat -c %s "$out/$1.ombrisk-replay") bytes)"
}

SDL_VIDEODRIVER=dummy "$binary" --headless --no-intro --assets "$here" --storage "$work/v" \
  --autoplay Vovevazaruv --seed 2 >/dev/null 2>&1
keep vovevazaruv-short "$work/v"

SDL_VIDEODRIVER=dummy "$binary" --headless --no-intro --assets "$here" --storage "$work/c" \
  --autoplay Duzevivaz --seed 11 --seconds 240 >/dev/null 2>&1
keep duzevivaz-minutes "$work/c"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x600x24 >/dev/null 2>&1 &
xvfb=$!
sleep 1
DISPLAY=$display "$binary" --no-intro --assets "$here" --window 960x540 --storage "$work/w" \
  --autoplay Duzevivaz --seed 5 --seconds 240 >/dev/null 2>&1 &
game=$!
sleep 5
window=$(DISPLAY=$display xdotool search --sync --name Ombrisk | head -1)
DISPLAY=$display xdotool windowfocus "$window"
for round in 1 2 3; do
  sleep 50
  DISPLAY=$display xdotool keydown Left keydown Up
  sleep 9
  DISPLAY=$display xdotool keyup Left keyup Up
done
wait "$game"
keep duzevivaz-window "$work/w"
