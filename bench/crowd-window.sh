#!/usr/bin/env bash
# The window's own CPU time per frame in the late crowd: the seed-24 bot game's recording,
# replayed in a 1280x720 window under Xvfb from just before its crowd first reaches 9,000
# enemies until it falls below again, then stopped. Prints the replayer's figures for the
# frames at 9,000 enemies or more (mainThreadCpuMsByCrowd: meanOwnMs leaves out the main
# thread's time inside SDL_RenderGeometry and SDL_RenderPresent), with the load average.
#
#   bench/crowd-window.sh [BUILD] [OUT]
#
# BUILD: a Release build with -DOMBRISK_BENCH=ON (default build-rel); OUT: where the recording
# and the reports go (default /tmp/ombrisk-crowd-window; the recording is made once and kept).
# CORES (default 12,13) is the taskset list the replay and its Xvfb run on; RUNS (default 1)
# replays it that many times, one report each; OMBRISK names another program to replay with
# (another build of the game, to compare), BUILD still making the recording and finding the crowd.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-rel}
out=${2:-/tmp/ombrisk-crowd-window}
cores=${CORES:-12,13}
runs=${RUNS:-1}
program=${OMBRISK:-$build/ombrisk}
mkdir -p "$out"

recording=$(ls "$out"/bot/replays/*-Duzevivaz-*.ombrisk-replay 2>/dev/null | head -n1 || true)
if [[ -z $recording ]]; then
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/ombrisk" --headless --autoplay Duzevivaz \
    --games 1 --seed 24 --storage "$out/bot" --report "$out/bot.json" > /dev/null
  recording=$(ls "$out"/bot/replays/*-Duzevivaz-*.ombrisk-replay | head -n1)
fi

peak=$("$build/bench/ombrisk-crowd-peak" "$recording" 9000)
field() { python3 -c "import json,sys; print(json.loads(sys.argv[1])[sys.argv[2]])" "$peak" "$1"; }
# Two seconds before the crowd reaches 9,000; stopped a little after it falls below (the loading
# frames before the game comes first).
seek=$(python3 -c "print(max(0.0, $(field firstAboveSeconds) - 2))")
frames=$(( $(field lastAboveFrame) + 300 ))
echo "recording: $recording"
echo "crowd: $peak"
echo "seek: $seek s, stop after $frames frames"

for run in $(seq 1 "$runs"); do
  report="$out/window-$run-$$.json"
  echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
  taskset -c "$cores" xvfb-run -a -s "-screen 0 1280x720x24" env -u SDL_VIDEODRIVER \
    SDL_AUDIODRIVER=dummy "$program" --window 1280x720 --replay "$recording" --no-intro \
    --replay-seek "$seek" --frames "$frames" --report "$report" > "$out/window-$run-$$.log" 2>&1 || true
  echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
  python3 - "$report" <<'PY'
import json, sys
run = json.load(open(sys.argv[1]))
for f in run["mainThreadCpuMsByCrowd"]:
    if f["enemiesFrom"] >= 8000:
        print(f"{f['enemiesFrom']:>5}+ enemies: {f['frames']} frames, own {f['meanOwnMs']:.3f} ms, "
              f"all {f['meanMs']:.3f} ms, worst {f['maxMs']:.2f} ms")
PY
done
