#!/usr/bin/env bash
# Starts a process that saves the record over and over, kills it at random moments KILLS times
# (default 1000), and checks after every kill that the save file holds the old record or the new
# one, whole, and that no temporary file piles up. CI runs 100 kills as part of scripts/test.sh.
#   scripts/kill-harness.sh [KILLS]
# OMBRISK_KILL_SEED=N replays one run's kill moments (the seed is printed).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --tests
BUILD=${OMBRISK_KILL_BUILD:-build-kill}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOMBRISK_TESTS=ON >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target test_hardening
OMBRISK_KILLS=${1:-1000} "$BUILD/tests/test_hardening" --gtest_filter='KillHarness.*'
