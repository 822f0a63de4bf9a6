#!/usr/bin/env bash
# Replays recordings through the replay checker built for every platform the game ships on, and
# checks that all of them come to the same results, bit for bit:
#   scripts/cross-check.sh [FILE...]      (every golden game of tests/replays/ when none is given)
# - x86-64 with GCC and with clang, natively;
# - wasm32 with Emscripten, under node;
# - ARM64 with g++-aarch64-linux-gnu, under qemu-aarch64.
# Each first prints the fingerprint of the world's math, which must be the same everywhere. The
# checkers are built in build-cross/ (zlib for wasm and ARM64 from Debian's source, cached
# outside the tree by scripts/build-zlib.sh). Exits 1 naming the file and the platform that
# differ, 3 when a file replays alike everywhere but not to its recorded results.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
jobs=${OMBRISK_JOBS:-$(nproc)}
say() { echo "cross-check: $*"; }

packages=(g++ clang cmake qemu-user g++-aarch64-linux-gnu emscripten node-acorn nodejs dpkg-dev zlib1g-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  if [[ $(id -u) -eq 0 ]]; then sudo=(); else sudo=(sudo); fi
  say "installing ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
node -e "require('acorn')" 2>/dev/null || export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

files=("$@")
if [[ ${#files[@]} -eq 0 ]]; then files=(tests/replays/*.ombrisk-replay); fi

build() {  # name, then configure arguments
  local name=$1 dir=build-cross/$1 log=build-cross/$1.log
  shift
  mkdir -p build-cross
  { "$@" -S . -B "$dir" -DOMBRISK_VERIFY_ONLY=ON -DCMAKE_BUILD_TYPE=Release &&
    cmake --build "$dir" -j"$jobs"; } >"$log" 2>&1 || { tail -30 "$log"; say "building for $name failed"; exit 1; }
}
start=$SECONDS
build gcc cmake -DCMAKE_CXX_COMPILER=g++
build clang cmake -DCMAKE_CXX_COMPILER=clang++
build wasm emcmake cmake -DOMBRISK_ZLIB_PREFIX="$(scripts/build-zlib.sh wasm)"
build arm64 cmake -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
  -DOMBRISK_ZLIB_PREFIX="$(scripts/build-zlib.sh aarch64)"
say "built the four checkers in $((SECONDS - start)) s"

platforms=(gcc clang wasm arm64)
declare -A run=(
  [gcc]="build-cross/gcc/%s"
  [clang]="build-cross/clang/%s"
  [wasm]="node build-cross/wasm/%s.js"
  [arm64]="qemu-aarch64 build-cross/arm64/%s"
)
declare -A label=([gcc]="x86-64 GCC" [clang]="x86-64 clang" [wasm]="wasm32 node" [arm64]="ARM64 qemu")

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# shellcheck disable=SC2059
for p in "${platforms[@]}"; do
  $(printf "${run[$p]}" ombrisk-math-check) >"$out/$p.math"
done
for p in "${platforms[@]}"; do
  if ! cmp -s "$out/gcc.math" "$out/$p.math"; then
    say "the world's math differs on ${label[$p]}: $(cat "$out/$p.math") against $(cat "$out/gcc.math")"
    exit 1
  fi
done
say "the world's math gives the same bits everywhere ($(cat "$out/gcc.math"))"

status=0
for p in "${platforms[@]}"; do
  t0=$EPOCHREALTIME
  set +e
  # shellcheck disable=SC2059
  $(printf "${run[$p]}" ombrisk-verify) "${files[@]}" >"$out/$p.json"
  code=$?
  set -e
  t1=$EPOCHREALTIME
  if [[ $code -eq 1 ]]; then
    cat "$out/$p.json"
    say "${label[$p]} could not read a recording"
    exit 1
  fi
  [[ $code -eq 3 ]] && status=3
  say "${label[$p]}: ${#files[@]} recordings in $(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.2f", b - a }') s"
done

# The replayed results of each file, as each platform prints them.
replayed() { sed -E 's/.*"replayed":(\{[^}]*\}[^}]*\}).*/\1/' "$1"; }
replayed "$out/gcc.json" >"$out/gcc.results"
for p in "${platforms[@]}"; do
  replayed "$out/$p.json" >"$out/$p.results"
  if ! cmp -s "$out/gcc.results" "$out/$p.results"; then
    line=$(cmp "$out/gcc.results" "$out/$p.results" | sed -E 's/.* line ([0-9]+).*/\1/')
    say "${files[$((line - 1))]} replays to other results on ${label[$p]} than on ${label[gcc]}:"
    sed -n "${line}p" "$out/$p.results"
    sed -n "${line}p" "$out/gcc.results"
    exit 1
  fi
done
if [[ $status -ne 0 ]]; then
  grep '"same":false' "$out/gcc.json"
  say "every platform agrees, but not with the results recorded in the files above"
  exit 3
fi
say "${#files[@]} recordings replay to their recorded results on each platform"
