#!/bin/bash
# The simulation's figures for one or more Release builds, side by side, taken in one run:
#
#   bench/world-figures.sh [--rounds N] [--cores LIST] BUILD_DIR...
#
# For each build (a folder holding ombrisk, ombrisk-verify and bench/ombrisk_bench, configured
# with -DCMAKE_BUILD_TYPE=Release -DOMBRISK_BENCH=ON): the seed-24 and seed-42 bot games
# (outcome, simulated seconds per wall second from launch to exit, peak resident memory), then
# ombrisk-verify on the seed-24 game's recording (times real time), then the world benchmarks.
# The builds take turns in every round, so that each meets the same load; the figures printed
# are the medians of the rounds. Prints the load average before and after.
set -euo pipefail

rounds=3
cores=2,3
while [[ $# -gt 0 ]]; do
  case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    --cores) cores="$2"; shift 2 ;;
    *) break ;;
  esac
done
if [[ $# -lt 1 ]]; then
  echo "usage: $0 [--rounds N] [--cores LIST] BUILD_DIR..." >&2
  exit 2
fi

source_dir="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
first_core="${cores%%,*}"

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((round = 0; round < rounds; ++round)); do
  for build in "$@"; do
    name="$(basename "$build")"
    for seed in 24 42; do
      storage="$work/$name-$seed-$round"
      mkdir -p "$storage"
      taskset -c "$cores" "$build/ombrisk" --headless --assets "$source_dir" \
        --autoplay Duzevivaz --games 1 --seed "$seed" --report "$storage/report.json" \
        --storage "$storage" > /dev/null 2>&1
    done
    recording="$(ls "$work/$name-24-0"/replays/*-Duzevivaz-*.ombrisk-replay | head -1)"
    taskset -c "$first_core" "$build/ombrisk-verify" "$recording" > "$work/$name-verify-$round.json"
  done
done

for build in "$@"; do
  name="$(basename "$build")"
  python3 - "$work" "$name" "$rounds" << 'EOF'
import json, statistics, sys
work, name, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
print(f"== {name}")
for seed in (24, 42):
    runs = [json.load(open(f"{work}/{name}-{seed}-{r}/report.json")) for r in range(rounds)]
    games = {json.dumps(run["games"], sort_keys=True) for run in runs}
    game = runs[0]["games"][0]
    rate = statistics.median(r["run"]["simulatedSeconds"] / r["run"]["wallSeconds"] for r in runs)
    peak = statistics.median(r["run"]["peakResidentMB"] for r in runs)
    print(f"seed {seed}: {game['score']} points in {game['totalTime']:.1f} s, {game['deaths']} deaths,"
          f" {runs[0]['run']['maxEnemies']} enemies at most; kills {json.dumps(game['kills'], sort_keys=True)}"
          f"{'' if len(games) == 1 else '; GAMES DIFFER BETWEEN RUNS'}")
    print(f"  {rate:.0f} simulated s per wall s, peak {peak:.1f} MB")
lines = [json.loads(open(f"{work}/{name}-verify-{r}.json").readline()) for r in range(rounds)]
seconds = statistics.median(l["seconds"] for l in lines)
played = lines[0]["replayed"]["time"]
print(f"ombrisk-verify: {played:.0f} s of play in {seconds:.3f} s: {played / seconds:.0f}x real time,"
      f" same: {all(l['same'] for l in lines)}")
EOF
  taskset -c "$first_core" "$build/bench/ombrisk_bench" --benchmark_filter='World|DeathFrame' \
    2> /dev/null | grep -E '^(World|Death)'
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
