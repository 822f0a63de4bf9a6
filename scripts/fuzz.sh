#!/usr/bin/env bash
# Builds one fuzz target with clang's libFuzzer and runs it for a while.
#   scripts/fuzz.sh savefile|lang|settings [SECONDS]   (default 60)
# Crashes land in fuzz/crashes/<target>/; keep each as a regression case in tests/.
set -euo pipefail
cd "$(dirname "$0")/.."
OMBRISK_WITH_FUZZ=1 ./scripts/install-deps.sh
target=${1:?usage: scripts/fuzz.sh savefile|lang|settings [SECONDS]}
seconds=${2:-60}
case "$target" in
  savefile) main=fuzz/SaveFileFuzz.cpp ;;
  lang) main=fuzz/LangFuzz.cpp ;;
  settings) main=fuzz/SettingsFuzz.cpp ;;
  *) echo "fuzz: unknown target '$target' (savefile, lang, settings)" >&2; exit 2 ;;
esac
out=build-fuzz
mkdir -p "$out" "fuzz/crashes/$target" "$out/corpus-$target"
cp -n fuzz/corpus/"$target"/* "$out/corpus-$target/" 2>/dev/null || true
sources=(src/platform/Log.cpp src/platform/OutsideData.cpp src/platform/Random.cpp src/platform/Storage.cpp
         src/zandrel/utils/Base64.cpp src/zandrel/utils/XORcipher.cpp src/zandrel/lang/Lang.cpp
         src/zandrel/ombrisk/Record.cpp src/zandrel/ombrisk/SaveFile.cpp src/zandrel/ombrisk/Settings.cpp)
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -Isrc \
  "$main" "${sources[@]}" -lpugixml -o "$out/fuzz-$target"
# Inputs up to 128 KiB: a document nested deep enough to matter takes tens of kilobytes.
"$out/fuzz-$target" -max_total_time="$seconds" -max_len=131072 -timeout=5 -artifact_prefix="fuzz/crashes/$target/" \
  "$out/corpus-$target"
