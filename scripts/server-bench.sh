#!/usr/bin/env bash
# Measures the score service on loopback (one run each; figures go into the README):
#   verify   the seed-24 bot game (about 30 minutes of play, recorded afresh when the game
#            changed) and a short game: replayed by ombrisk-verify, submitted through the
#            service, and replayed by the game itself
#   load W   200 clients submitting distinct short recordings for 60 s to W workers (4 by
#            default); OMBRISK_BENCH_QUEUE (400), OMBRISK_BENCH_SECONDS (60) and
#            OMBRISK_BENCH_COPIES (80 copies of each of 2,000 bot games) change the run
#   boards   GET /api/leaderboards/... (top 20 and around=) on a board of 1,000,000 entries,
#            SQLite and PostgreSQL (OMBRISK_BENCH_CONNECTIONS clients at once, 64 by default)
#   all      the three
# The service runs on the cores OMBRISK_BENCH_SERVER_CPUS (0-5), wrk on OMBRISK_BENCH_CLIENT_CPUS
# (6-9), PostgreSQL on OMBRISK_BENCH_DB_CPUS (10-13). Work files stay in
# ${OMBRISK_BENCH_DIR:-/tmp/ombrisk-server-bench}; OMBRISK_SERVE_BUILD names the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
OMBRISK_WITH_BENCH=1 ./scripts/install-deps.sh >/dev/null
what=${1:-all}
BUILD=${OMBRISK_SERVE_BUILD:-build-serve}
WORK=${OMBRISK_BENCH_DIR:-/tmp/ombrisk-server-bench}
mkdir -p "$WORK"
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DOMBRISK_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target ombrisk-server ombrisk ombrisk-verify -j"${OMBRISK_JOBS:-8}" >/dev/null
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
GAME=$BUILD/ombrisk
SERVER=$BUILD/ombrisk-server
PIDS=()
trap 'for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done' EXIT

SERVER_CPUS=${OMBRISK_BENCH_SERVER_CPUS:-0-5}
CLIENT_CPUS=${OMBRISK_BENCH_CLIENT_CPUS:-6-9}
DB_CPUS=${OMBRISK_BENCH_DB_CPUS:-10-13}

# Starts the service with the given options on a free port, on the cores SERVER_CPUS; sets PORT
# and SERVER_PID.
serve() {
  local out=$WORK/server.out
  taskset -c "$SERVER_CPUS" "$SERVER" --listen 127.0.0.1:0 "$@" >"$out" 2>>"$WORK/server.log" &
  SERVER_PID=$!
  PIDS+=("$SERVER_PID")
  for _ in $(seq 100); do
    PORT=$(grep -o '[0-9]*$' "$out" 2>/dev/null || true)
    [[ -n "$PORT" ]] && return 0
    sleep 0.1
  done
  echo "the service did not start" >&2
  exit 1
}
unserve() {
  kill "$SERVER_PID"
  wait "$SERVER_PID" 2>/dev/null || true
}

# The seed-24 bot game is recorded afresh whenever the game binary changes (the world may play
# differently); each recording is timed three ways: ombrisk-verify (the service's own replay, on
# one core), a submission through the service (HTTP, reading, replay, commit) and the game's
# headless replay. The best of three runs each.
verify() {
  local long=$WORK/seed24.ombrisk-replay stamp
  stamp=$(md5sum <"$GAME" | cut -c1-32)
  if [[ ! -f "$long" || "$(cat "$WORK/seed24.stamp" 2>/dev/null)" != "$stamp" ]]; then
    rm -rf "$WORK/seed24"
    "$GAME" --headless --autoplay Duzevivaz --seed 24 --games 1 --storage "$WORK/seed24" >/dev/null 2>&1
    cp "$(ls -S "$WORK"/seed24/replays/*.ombrisk-replay | head -1)" "$long"
    echo "$stamp" >"$WORK/seed24.stamp"
  fi
  local short=tests/replays/vovevazaruv-short.ombrisk-replay core=${SERVER_CPUS%%[-,]*}
  echo "service on cores $SERVER_CPUS; load average $(cut -d' ' -f1-3 /proc/loadavg)"
  best() { sort -n | head -1; }
  # The wall time of a command, in seconds to the millisecond.
  seconds() {
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    t1=$(date +%s%N)
    python3 -c "print(f'{($t1 - $t0) / 1e9:.3f}')"
  }
  for f in "$long" "$short"; do
    "$GAME" --headless --replay "$f" --report "$WORK/r.json" --storage "$WORK/replay-storage" >/dev/null 2>&1
    local play
    play=$(python3 -c "import json;print(round(json.load(open('$WORK/r.json'))['recorded']['time']))")
    local own game
    own=$(for _ in 1 2 3; do seconds taskset -c "$core" "$BUILD/ombrisk-verify" "$f"; done | best)
    game=$(for _ in 1 2 3; do
      seconds taskset -c "$core" "$GAME" --headless --replay "$f" --report "$WORK/r.json" \
        --storage "$WORK/replay-storage"
    done | best)
    echo "$(basename "$f") ($(stat -c %s "$f") bytes, $play s of play): ombrisk-verify $own s, the game's headless replay $game s"
  done
  for f in "$long" "$short"; do
    local times=()
    for _ in 1 2 3; do
      rm -f "$WORK/verify.sqlite"*
      serve --db "sqlite:$WORK/verify.sqlite" --workers 2
      times+=("$(curl -s -o "$WORK/answer.json" -w "%{time_total}" --data-binary @"$f" \
        "http://127.0.0.1:$PORT/api/scores?player=1&name=bench")")
      unserve
    done
    echo "submit $(basename "$f"): $(cat "$WORK/answer.json"); best of 3: $(printf '%s\n' "${times[@]}" | best) s"
  done
}

# The short recordings of the load test: the bot's games (seeds 1000-1199, ten each), each
# copied with other start clocks (bench/server/variants.py) until there are enough distinct games
# for every submission of the run to be replayed (OMBRISK_BENCH_COPIES of each, 80 by default).
short_set() {
  local list=$WORK/short.list copies=${OMBRISK_BENCH_COPIES:-80}
  local stamp="$(md5sum <"$GAME" | cut -c1-32) $copies"
  if [[ -f "$list" && "$(cat "$WORK/short.stamp" 2>/dev/null)" == "$stamp" ]]; then return; fi
  rm -rf "$WORK/short" "$WORK/variants"
  mkdir -p "$WORK/short"
  seq 1000 1199 | xargs -P "${OMBRISK_JOBS:-6}" -I{} sh -c "'$GAME' --headless --autoplay Vovevazaruv --games 10 --seed {} --storage '$WORK/short/{}' >/dev/null 2>&1 || true"
  find "$WORK/short" -name '*.ombrisk-replay' -size -8k | sort >"$WORK/short-games.list"
  python3 bench/server/variants.py "$WORK/short-games.list" "$copies" "$WORK/variants" "$list"
  echo "$stamp" >"$WORK/short.stamp"
}

# The mean time the service's verifier takes for one short recording (a sample of 500, replayed
# on one core by ombrisk-verify).
verify_time() {
  head -500 "$WORK/short-games.list" >"$WORK/sample.list"
  local t0 t1
  t0=$(date +%s.%N)
  xargs -a "$WORK/sample.list" taskset -c "${SERVER_CPUS%%[-,]*}" "$BUILD/ombrisk-verify" >/dev/null 2>&1 || true
  t1=$(date +%s.%N)
  python3 -c "print(f'mean replay of a short recording: {($t1-$t0)*1000/500:.3f} ms (500 replayed by ombrisk-verify on one core)')"
}

# 200 clients submitting distinct short recordings for OMBRISK_BENCH_SECONDS (60): the service on
# the cores OMBRISK_BENCH_SERVER_CPUS (0-5), wrk on OMBRISK_BENCH_CLIENT_CPUS (6-9).
load() {
  local workers=${1:-4}
  short_set
  echo "load: $(wc -l <"$WORK/short.list") distinct short recordings; service on cores $SERVER_CPUS, wrk on $CLIENT_CPUS; load average $(cut -d' ' -f1-3 /proc/loadavg)"
  verify_time
  rm -f "$WORK/load.sqlite"*
  local queue=${OMBRISK_BENCH_QUEUE:-400} seconds=${OMBRISK_BENCH_SECONDS:-60}
  serve --db "sqlite:$WORK/load.sqlite" --workers "$workers" --verify-queue "$queue" \
    --rate-address 0 --rate-player 0 --http-threads 256
  taskset -c "$CLIENT_CPUS" wrk -t4 -c200 -d"${seconds}s" --timeout 30s -s bench/server/submit.lua \
    "http://127.0.0.1:$PORT" -- "$WORK/short.list" 4 | tee "$WORK/load-$workers.txt"
  local kept
  kept=$(sqlite3 "$WORK/load.sqlite" 'SELECT COUNT(*) FROM scores')
  echo "entries verified and kept: $kept ($(python3 -c "print(f'{$kept/$seconds:.0f}')")/s)"
  unserve
}

fill_sqlite() {
  local db=$1
  rm -f "$db"*
  serve --db "sqlite:$db" --workers 1
  unserve
  sqlite3 "$db" <<'SQL'
PRAGMA journal_mode=WAL;
BEGIN;
WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 1000000)
INSERT INTO scores(id, mode, score, name, player, game_time, created)
  SELECT printf('%064x', x), 'Duzevivaz', abs(random()) % 2000000, 'player ' || x, x, 60.0,
         1799000000000 + x FROM n;
COMMIT;
SQL
}

# Each URL is asked for 3 s first (not counted), so the caches are warm, then measured for 20 s.
get_bench() {
  local label=$1 connections=${OMBRISK_BENCH_CONNECTIONS:-64}
  local base="http://127.0.0.1:$PORT/api/leaderboards/Duzevivaz"
  for what in "top 20" "around an entry halfway down"; do
    local url=$base
    [[ "$what" == top* ]] || url="$base?limit=20&around=$2"
    taskset -c "$CLIENT_CPUS" wrk -t4 -c"$connections" -d3s "$url" >/dev/null
    echo "$label $what:"
    taskset -c "$CLIENT_CPUS" wrk -t4 -c"$connections" -d20s -s bench/server/get.lua "$url" | tail -2
  done
}

boards() {
  local db=$WORK/boards.sqlite
  fill_sqlite "$db"
  echo "service on cores $SERVER_CPUS, wrk on $CLIENT_CPUS, PostgreSQL on $DB_CPUS; load average $(cut -d' ' -f1-3 /proc/loadavg)"
  local middle
  middle=$(sqlite3 "$db" "SELECT id FROM scores ORDER BY score DESC LIMIT 1 OFFSET 500000")
  serve --db "sqlite:$db" --workers 1 --rate-reads 0 --http-threads 128
  get_bench "SQLite, 1,000,000 entries," "$middle"
  unserve

  local pg=$WORK/pg
  rm -rf "$pg"
  mkdir -p "$pg"
  local as=()
  if [[ $(id -u) -eq 0 ]]; then chown postgres "$pg"; as=(runuser -u postgres --); fi
  local bin=/usr/lib/postgresql/15/bin
  "${as[@]}" "$bin/initdb" -A trust -U postgres --no-sync -D "$pg/data" >/dev/null
  taskset -c "$DB_CPUS" "${as[@]}" "$bin/pg_ctl" -w -D "$pg/data" -l "$pg/log" \
    -o "-c listen_addresses= -k $pg -p 5499 -c max_connections=300 -c shared_buffers=256MB" start >/dev/null
  local url="postgresql://postgres@/postgres?host=$pg&port=5499"
  serve --db "$url" --workers 1
  unserve
  psql -X -q "$url" <<'SQL'
INSERT INTO scores(id, mode, score, name, player, game_time, created, ord)
  SELECT lpad(to_hex(x), 64, '0'), 'Duzevivaz', (random() * 2000000)::bigint, 'player ' || x, x, 60.0,
         1799000000000 + x, x FROM generate_series(1, 1000000) AS x;
UPDATE board_clock SET n = 1000000;
VACUUM ANALYZE scores;
CHECKPOINT;
SQL
  middle=$(psql -X -A -t "$url" -c "SELECT id FROM scores ORDER BY score DESC LIMIT 1 OFFSET 500000")
  serve --db "$url" --workers 1 --rate-reads 0 --http-threads 128
  get_bench "PostgreSQL, 1,000,000 entries," "$middle"
  unserve
  "${as[@]}" "$bin/pg_ctl" -w -m fast -D "$pg/data" stop >/dev/null
}

case "$what" in
  verify) verify ;;
  load) load "${2:-}" ;;
  boards) boards ;;
  all) verify; load; boards ;;
  *) echo "usage: scripts/server-bench.sh [verify|load [WORKERS]|boards|all]" >&2; exit 2 ;;
esac
