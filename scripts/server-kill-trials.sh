#!/usr/bin/env bash
# Kills the score service with SIGKILL during bursts of submissions N times on SQLite and N
# times on PostgreSQL, checking after each kill that the database opens clean and holds every
# entry that was answered 200:   scripts/server-kill-trials.sh [N]   (100 by default)
# OMBRISK_KILL_SEED=S replays a run's kill moments (each run prints its seed).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${OMBRISK_TEST_BUILD:-build-test}
cmake -S . -B "$BUILD" -DOMBRISK_TESTS=ON >/dev/null
cmake --build "$BUILD" --target test_server -j"${OMBRISK_JOBS:-$(nproc)}" >/dev/null
OMBRISK_KILL_TRIALS=${1:-100} SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "$BUILD/tests/test_server" --gtest_filter='KillTrials.*'
