#!/usr/bin/env bash
# Builds zlib from Debian's own source package, at the version the desktop build links, as a
# static library for another platform, and prints the folder it is installed in (include/,
# lib/libz.a):
#   scripts/build-zlib.sh wasm       # Emscripten (the browser, node)
#   scripts/build-zlib.sh aarch64    # ARM64 Linux, with Debian's g++-aarch64-linux-gnu
# Its functions are named z_... (zlib's --zprefix; its header maps the usual names to them), so
# that they do not clash with the zlib FreeType carries inside itself. Each build is cached
# outside the tree, keyed by zlib's version and the compiler's (OMBRISK_CROSS_CACHE,
# ~/.cache/ombrisk-cross by default), so only the first one pays.
set -euo pipefail
target=${1:?usage: build-zlib.sh wasm|aarch64}
cache=${OMBRISK_CROSS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ombrisk-cross}
say() { echo "build-zlib: $*" >&2; }

# --zprefix leaves the one internal table named z_errmsg, which FreeType's copy has too.
own_names=-Dz_errmsg=z_ombrisk_errmsg
version=$(dpkg-query -W -f='${source:Version}' zlib1g-dev)
case $target in
  wasm)
    compiler="emscripten-$(dpkg-query -W -f='${Version}' emscripten)"
    # Emscripten's JS tools need acorn, which Debian puts where another node does not look.
    node -e "require('acorn')" 2>/dev/null || export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
    configure() { CFLAGS="-O2 $own_names" emconfigure ./configure --static --zprefix --prefix="$1"; }
    make_lib() { emmake make -j"$(nproc)" libz.a; }
    ;;
  aarch64)
    compiler="gcc-aarch64-$(aarch64-linux-gnu-gcc -dumpfullversion)"
    configure() {
      CC=aarch64-linux-gnu-gcc AR=aarch64-linux-gnu-ar RANLIB=aarch64-linux-gnu-ranlib \
        CFLAGS="-O2 $own_names" ./configure --static --zprefix --prefix="$1"
    }
    make_lib() { make -j"$(nproc)" libz.a; }
    ;;
  *) say "unknown target $target (wasm or aarch64)"; exit 2 ;;
esac
# Every symbol is named z_...: FreeType carries a zlib of its own, whose names would clash.
key="zlib-${version}_${compiler}_own-names"
key=${key//[~+:]/.}
prefix="$cache/$key/prefix"
if [[ -f $prefix/lib/libz.a ]]; then
  echo "$prefix"
  exit 0
fi

# The source, once per version.
src="$cache/src/zlib-${version//[~+:]/.}"
if [[ ! -d $src ]]; then
  say "fetching Debian's zlib $version"
  mkdir -p "$src.part"
  (cd "$src.part" && apt-get source "zlib=$version") >"$src.part.log" 2>&1 ||
    { tail -20 "$src.part.log" >&2; exit 3; }
  mv "$src.part" "$src"
fi
tree=$(find "$src" -mindepth 1 -maxdepth 1 -type d | head -1)

say "building zlib $version for $target"
work="$cache/$key/build"
rm -rf "$work" "$prefix"
mkdir -p "$work"
cp -a "$tree/." "$work"
log="$cache/$key/build.log"
(cd "$work" && configure "$prefix" && make_lib && make install) >"$log" 2>&1 ||
  { tail -30 "$log" >&2; exit 1; }
rm -rf "$work"
echo "$prefix"
