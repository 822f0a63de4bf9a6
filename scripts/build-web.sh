#!/usr/bin/env bash
# Builds the game for WebAssembly into build-web/: ombrisk.html, ombrisk.js, ombrisk.wasm and the
# packed assets (ombrisk.data). Emscripten comes from Debian; SDL2, SDL2_image, SDL2_mixer,
# SDL2_ttf, FreeType and pugixml are built from Debian's own source packages, at the versions the
# desktop build links, with their built-in codecs only (PNG, Ogg Vorbis, WAV). Those libraries are
# cached outside the tree, keyed by their versions and Emscripten's
# (OMBRISK_WEB_CACHE, ~/.cache/ombrisk-web by default), so only the first build pays for them.
# Exits with 3 when this machine cannot install Emscripten or fetch the sources.
# Usage: scripts/build-web.sh [--deps-only]
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
JOBS=${OMBRISK_JOBS:-$(nproc)}
# Debian's Emscripten runs on Debian's Python and finds its tools there.
export PATH=/usr/bin:/bin:$PATH

say() { echo "build-web: $*"; }

if [[ $(id -u) -eq 0 ]]; then SUDO=(); elif command -v sudo >/dev/null; then SUDO=(sudo); else SUDO=(false); fi
export DEBIAN_FRONTEND=noninteractive

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

# The desktop packages give the versions to build; Emscripten and the tools to fetch sources.
PACKAGES=(emscripten node-acorn dpkg-dev cmake pkg-config python3-fonttools python3-pil
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libfreetype-dev
  libpugixml-dev nlohmann-json3-dev)
missing=()
for p in "${PACKAGES[@]}"; do installed "$p" || missing+=("$p"); done
if [[ ${#missing[@]} -gt 0 ]]; then
  say "installing ${missing[*]}"
  { "${SUDO[@]}" apt-get update -qq && "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; } ||
    { say "cannot install ${missing[*]} from the package archive"; exit 3; }
fi

# Emscripten's JS tools need acorn; a node that is not Debian's does not look where Debian puts it.
if ! node -e "require('acorn')" 2>/dev/null; then
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
fi

# Source package → the binary package whose installed version is built.
declare -A SOURCES=(
  [libsdl2]=libsdl2-dev [libsdl2-image]=libsdl2-image-dev [libsdl2-mixer]=libsdl2-mixer-dev
  [libsdl2-ttf]=libsdl2-ttf-dev [freetype]=libfreetype-dev [pugixml]=libpugixml-dev
)
ORDER=(freetype libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf pugixml)
declare -A VERSION
key="emscripten-$(dpkg-query -W -f='${Version}' emscripten)"
for src in "${ORDER[@]}"; do
  VERSION[$src]=$(dpkg-query -W -f='${source:Version}' "${SOURCES[$src]}")
  key+="_${src}-${VERSION[$src]}"
done
# The recipe below is part of the key too: changing how a library is configured rebuilds it.
recipe=$(sed -n '/^# --- recipe$/,/^# --- end of recipe$/p' "$0" | sha1sum | cut -c1-8)
key="${key//[~+:]/.}_r$recipe"
CACHE_ROOT=${OMBRISK_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ombrisk-web}
CACHE=$CACHE_ROOT/$key
PREFIX=$CACHE/prefix

# apt-get source needs a deb-src line for the archive the binaries came from.
ensure_deb_src() {
  if apt-get source --print-uris "libsdl2=${VERSION[libsdl2]}" >/dev/null 2>&1; then return; fi
  say "adding deb-src entries for the configured Debian archive"
  local list=/etc/apt/sources.list.d/ombrisk-deb-src.sources
  {
    for f in /etc/apt/sources.list.d/*.sources /etc/apt/sources.list; do
      [[ -f $f && $f != "$list" ]] || continue
      if [[ $f == *.sources ]]; then
        # deb822 stanzas: the same archive, suites and components, as sources.
        awk 'BEGIN{RS="";FS="\n"} /Types:[^\n]*deb/ {s=$0; sub(/Types:[^\n]*/,"Types: deb-src",s); print s "\n"}' "$f"
      else
        grep -E '^deb ' "$f" | sed 's/^deb /deb-src /' | awk '{print "Types: deb-src\nURIs: "$2"\nSuites: "$3"\nComponents: "$4"\n"}'
      fi
    done
  } | grep -v '^#' | "${SUDO[@]}" tee "$list" >/dev/null
  "${SUDO[@]}" apt-get update -qq
}

fetch_source() { # $1 source package → prints its unpacked folder
  local src=$1 dir="$CACHE/src/$1" log="$CACHE/src/$1.log"
  if [[ ! -d $dir ]]; then
    mkdir -p "$dir.part"
    (cd "$dir.part" && apt-get source "$src=${VERSION[$src]}") >"$log" 2>&1 || { tail -20 "$log" >&2; return 1; }
    mv "$dir.part" "$dir"
  fi
  find "$dir" -mindepth 1 -maxdepth 1 -type d | head -1
}

# --- recipe
EMFLAGS="-O2 -fexceptions"
cmake_lib() { # $1 source dir, then cmake options
  local dir=$1
  shift
  rm -rf "$dir/build-wasm"
  NODE_PATH=${NODE_PATH:-} emcmake cmake -S "$dir" -B "$dir/build-wasm" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="$EMFLAGS" -DCMAKE_CXX_FLAGS="$EMFLAGS" \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$dir/configure.log" 2>&1 || { tail -40 "$dir/configure.log"; return 1; }
  cmake --build "$dir/build-wasm" -j"$JOBS" >"$dir/build.log" 2>&1 || { tail -40 "$dir/build.log"; return 1; }
  cmake --install "$dir/build-wasm" >>"$dir/build.log" 2>&1
}
build_libs() {
  local d
  d=$(fetch_source freetype)
  cmake_lib "$d" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  d=$(fetch_source libsdl2)
  cmake_lib "$d" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
  d=$(fetch_source libsdl2-image)
  cmake_lib "$d" -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON \
    -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF \
    -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF \
    -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF \
    -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
  d=$(fetch_source libsdl2-mixer)
  cmake_lib "$d" -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_CMD=OFF
  d=$(fetch_source libsdl2-ttf)
  cmake_lib "$d" -DSDL2_DIR="$PREFIX/lib/cmake/SDL2" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF \
    -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_FREETYPE=ON -DFREETYPE_INCLUDE_DIRS="$PREFIX/include/freetype2" \
    -DFREETYPE_LIBRARY="$PREFIX/lib/libfreetype.a"
  d=$(fetch_source pugixml)
  cmake_lib "$d" -DPUGIXML_BUILD_TESTS=OFF
  # nlohmann-json is headers only: the installed copy serves as is.
  mkdir -p "$PREFIX/include"
  cp -r /usr/include/nlohmann "$PREFIX/include/"
}
# --- end of recipe

if [[ ! -f $CACHE/done ]]; then
  say "building the libraries into $CACHE (once per version)"
  start=$(date +%s)
  # Exit status 3: this machine cannot get the sources, which is none of the game's faults.
  ensure_deb_src || { say "cannot add the archive's source entries"; exit 3; }
  for src in "${ORDER[@]}"; do fetch_source "$src" >/dev/null || { say "cannot fetch the source of $src"; exit 3; }; done
  rm -rf "$PREFIX"
  build_libs
  touch "$CACHE/done"
  say "libraries built in $(($(date +%s) - start)) s"
fi
[[ ${1:-} == --deps-only ]] && exit 0

say "building the game into build-web/"
# zlib, for the recordings, comes from a script of its own, cached the same way.
zlib=$(scripts/build-zlib.sh wasm) || { say "cannot build zlib for the web"; exit 3; }
NODE_PATH=${NODE_PATH:-} emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DOMBRISK_TESTS=OFF \
  -DOMBRISK_WEB_PREFIX="$PREFIX" -DOMBRISK_ZLIB_PREFIX="$zlib" >/dev/null
cmake --build build-web -j"$JOBS"
ls -l build-web/ombrisk.html build-web/ombrisk.js build-web/ombrisk.wasm build-web/ombrisk-*.pack
