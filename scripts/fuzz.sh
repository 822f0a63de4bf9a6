#!/usr/bin/env bash
# Builds one fuzz target with clang's libFuzzer and runs it for a while.
#   scripts/fuzz.sh savefile|lang|settings|server|recording [SECONDS]   (default 60)
# Crashes land in fuzz/crashes/<target>/; keep each as a regression case in tests/.
set -euo pipefail
cd "$(dirname "$0")/.."
OMBRISK_WITH_FUZZ=1 ./scripts/install-deps.sh
target=${1:?usage: scripts/fuzz.sh savefile|lang|settings|server|recording [SECONDS]}
seconds=${2:-60}
case "$target" in
  savefile | lang | settings | server | recording) ;;
  *) echo "fuzz: unknown target '$target' (savefile, lang, settings, server, recording)" >&2; exit 2 ;;
esac
out=build-fuzz
mkdir -p "$out" "fuzz/crashes/$target" "$out/corpus-$target"
cp -n fuzz/corpus/"$target"/* "$out/corpus-$target/" 2>/dev/null || true
# The fuzz targets are targets of the project's own build (fuzz/CMakeLists.txt), made with clang.
cmake -S . -B "$out" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DOMBRISK_FUZZ=ON \
  -DOMBRISK_TESTS=OFF >/dev/null
cmake --build "$out" --target "fuzz-$target" -j"${OMBRISK_JOBS:-$(nproc)}" >/dev/null
# Inputs up to 128 KiB: a document nested deep enough to matter takes tens of kilobytes.
"$out/fuzz-$target" -max_total_time="$seconds" -max_len=131072 -timeout=5 -artifact_prefix="fuzz/crashes/$target/" \
  "$out/corpus-$target"
