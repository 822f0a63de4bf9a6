#!/usr/bin/env bash
# Installs the Debian packages Ombrisk needs. With no option, what building and playing the game
# need; with --tests, also the tools of the test command; --print lists the packages instead of
# installing them. OMBRISK_WITH_TOOLS=1 adds what regenerating the assets needs,
# OMBRISK_WITH_PACKAGE=1 what building the Debian package needs, OMBRISK_WITH_FUZZ=1 the fuzzers'
# compiler, OMBRISK_WITH_SERVER=1 the score service's libraries. Packages already present are
# skipped; apt-get runs as root, through sudo otherwise.
set -euo pipefail

tests=0
print=0
for arg in "$@"; do
  case $arg in
    --tests) tests=1 ;;
    --print) print=1 ;;
    *) echo "install-deps: unknown option '$arg' (--tests, --print)" >&2; exit 2 ;;
  esac
done

# Building and playing: the compiler, CMake, and the libraries the game links. The game draws
# its text with the system's DejaVu fonts where they are installed.
PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libx11-dev
  nlohmann-json3-dev libpugixml-dev libcurl4-openssl-dev zlib1g-dev
  fonts-dejavu-core
)
# The score service (ombrisk-server, built only where its libraries are found): the test command
# builds and tests it, scripts/serve.sh builds it on its own.
SERVER_PACKAGES=(libcpp-httplib-dev libsqlite3-dev libpqxx-dev libssl-dev)
if [[ "${OMBRISK_WITH_SERVER:-0}" == "1" ]]; then
  PACKAGES+=("${SERVER_PACKAGES[@]}")
fi
if [[ $tests -eq 1 ]]; then
  # The test command: GoogleTest, a loopback HTTP server (and OpenSSL for its certificates), the
  # benchmarks' library, a virtual X display, the format check, the desktop file checks; the
  # score service's libraries and the PostgreSQL its tests start.
  PACKAGES+=(
    git googletest libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libssl-dev
    xvfb xauth clang-format-14 desktop-file-utils appstream
    postgresql-15 "${SERVER_PACKAGES[@]}"
    # The replay checker on the other platforms (scripts/cross-check.sh): clang, Emscripten
    # under node, the ARM64 cross compiler under qemu, and apt-get source's unpacker for zlib.
    clang emscripten node-acorn nodejs g++-aarch64-linux-gnu qemu-user dpkg-dev
  )
fi
if [[ "${OMBRISK_WITH_TOOLS:-0}" == "1" ]]; then
  PACKAGES+=(python3 python3-pil python3-numpy python3-cairo fonts-dejavu-core vorbis-tools)
fi
if [[ "${OMBRISK_WITH_PACKAGE:-0}" == "1" ]]; then
  PACKAGES+=(dpkg-dev lintian)
fi
# The score service's load measurements (scripts/server-bench.sh).
if [[ "${OMBRISK_WITH_BENCH:-0}" == "1" ]]; then
  PACKAGES+=(wrk sqlite3)
fi
if [[ "${OMBRISK_WITH_FUZZ:-0}" == "1" ]]; then
  PACKAGES+=(clang libclang-rt-14-dev)
fi

if [[ $print -eq 1 ]]; then
  printf '%s\n' "${PACKAGES[@]}" | sort -u
  exit 0
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [[ ${#missing[@]} -eq 0 ]]; then
  echo "install-deps: every package is already installed"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  SUDO=()
elif command -v sudo >/dev/null; then
  SUDO=(sudo)
else
  echo "install-deps: need root or sudo to install: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
