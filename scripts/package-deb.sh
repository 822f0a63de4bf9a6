#!/usr/bin/env bash
# Builds the Debian package: a release build laid out as Debian keeps games (the program in
# /usr/games, the rest under /usr/share), packed by CPack with its dependencies computed by
# dpkg-shlibdeps, then checked with lintian. The package lands in build-deb/ombrisk_*.deb.
# Install it with `apt install ./build-deb/ombrisk_*.deb`, remove it with `apt remove ombrisk`.
set -euo pipefail
cd "$(dirname "$0")/.."
OMBRISK_WITH_PACKAGE=1 ./scripts/install-deps.sh
BUILD=${OMBRISK_DEB_BUILD:-build-deb}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DOMBRISK_TESTS=OFF -DOMBRISK_INSTALL_BINDIR=games >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
(cd "$BUILD" && rm -f ombrisk_*.deb && cpack -G DEB)
# Errors fail the build; warnings are shown.
lintian --fail-on error "$BUILD"/ombrisk_*.deb
ls "$BUILD"/ombrisk_*.deb
