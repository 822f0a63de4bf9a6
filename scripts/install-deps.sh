#!/usr/bin/env bash
# Installs the Debian packages Ombrisk needs to build, test and regenerate its assets.
# Packages already present are skipped; apt-get runs as root, through sudo otherwise.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libx11-dev
  nlohmann-json3-dev libpugixml-dev libcurl4-openssl-dev zlib1g-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  xvfb xauth clang-format-14
  desktop-file-utils appstream
)
if [[ "${OMBRISK_WITH_TOOLS:-0}" == "1" ]]; then
  PACKAGES+=(python3 python3-pil python3-numpy python3-cairo fonts-dejavu-core vorbis-tools)
fi
if [[ "${OMBRISK_WITH_PACKAGE:-0}" == "1" ]]; then
  PACKAGES+=(dpkg-dev lintian)
fi
if [[ "${OMBRISK_WITH_FUZZ:-0}" == "1" ]]; then
  PACKAGES+=(clang libclang-rt-14-dev)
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
