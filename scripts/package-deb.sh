#!/usr/bin/env bash
# Builds the Debian package: a release build laid out as Debian keeps games (the program in
# /usr/games, the rest under /usr/share), compiled and linked with the flags dpkg-buildflags gives
# (fortified functions, stack protector, relro, bind-now, PIE), drawing its text with the system's
# DejaVu fonts (a dependency on fonts-dejavu-core instead of copies of its own), packed by CPack
# with its library dependencies computed by dpkg-shlibdeps, then checked: the hardening of the
# program, the package's contents (tests/install/check-deb.sh) and lintian, which must report no
# error and no warning. The package lands in build-deb/ombrisk_*.deb.
# Install it with `apt install ./build-deb/ombrisk_*.deb`, remove it with `apt remove ombrisk`.
set -euo pipefail
cd "$(dirname "$0")/.."
OMBRISK_WITH_PACKAGE=1 ./scripts/install-deps.sh
BUILD=${OMBRISK_DEB_BUILD:-build-deb}
# Every hardening feature Debian knows, as a package build of Debian's own would ask for it.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DOMBRISK_TESTS=OFF -DOMBRISK_INSTALL_BINDIR=games \
  -DOMBRISK_SYSTEM_FONTS=ON -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$BUILD" -j"${OMBRISK_JOBS:-$(nproc)}"
(cd "$BUILD" && rm -f ombrisk_*.deb && cpack -G DEB)
deb=$(ls "$BUILD"/ombrisk_*.deb)
bash tests/install/check-deb.sh "$deb"
echo "lintian:"
lintian --display-info --fail-on error,warning "$deb"
echo "$deb"
