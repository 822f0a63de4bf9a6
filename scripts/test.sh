#!/usr/bin/env bash
# Installs what is missing, builds the game and every test under AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the whole suite; then each fuzz target for a short while
# (OMBRISK_FUZZ_SECONDS each, 15 by default; 0 skips them). Between the two, the golden games are
# replayed by the checker built for every platform (scripts/cross-check.sh), the web build plays
# in headless Chromium (scripts/test-web.sh; OMBRISK_WEB_TEST=0 skips it), and what can be checked
# of the Android build without its SDK is checked (scripts/android-check.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --tests
BUILD=${OMBRISK_TEST_BUILD:-build-test}
# The sources keep the project's format (.clang-format); a file that strays fails at once.
git ls-files -z '*.cpp' '*.hpp' '*.h' | xargs -0 clang-format-14 --dry-run --Werror
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DOMBRISK_SANITIZE=ON -DOMBRISK_TESTS=ON \
  -DOMBRISK_WERROR=ON >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --test-dir "$BUILD" --output-on-failure -j"$(nproc)" "$@"
# The replay checker built for x86-64 (GCC and clang), wasm32 (node) and ARM64 (qemu) replays
# every golden game to the same results.
./scripts/cross-check.sh
# The web build in a real browser (OMBRISK_WEB_TEST=0 skips it).
if [[ "${OMBRISK_WEB_TEST:-1}" != "0" ]]; then OMBRISK_NATIVE_GAME=$PWD/$BUILD/ombrisk ./scripts/test-web.sh; fi
./scripts/android-check.sh

FUZZ_SECONDS=${OMBRISK_FUZZ_SECONDS:-15}
if [[ "$FUZZ_SECONDS" != "0" ]]; then
  for target in savefile lang settings server recording; do
    log="build-fuzz/$target.log"
    mkdir -p build-fuzz
    if ./scripts/fuzz.sh "$target" "$FUZZ_SECONDS" >"$log" 2>&1; then
      echo "fuzz $target: $(grep -Eo 'Done [0-9]+ runs' "$log" | tail -1 || echo done) in ${FUZZ_SECONDS} s, no crash"
    else
      tail -n 40 "$log"
      echo "fuzz $target: FAILED (input kept in fuzz/crashes/$target/)" >&2
      exit 1
    fi
  done
fi
