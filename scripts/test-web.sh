#!/usr/bin/env bash
# Builds the web version (scripts/build-web.sh) and plays it in Debian's headless Chromium by
# touch (tests/web/browser_test.py, whose opening comment lists every check): a game by touch, a
# hidden tab, the back button and the pause control, device pixel ratios 1, 2 and 3 with and
# without WebGL, first loads over throttled networks, a visit offline and a new version, a phone
# turned upright, and the late crowd of a recorded bot game (frame rate and shaded pixels). It
# prints the figures of each part. On a machine that cannot get Emscripten, the libraries'
# sources or Chromium from its package archive, it says so and passes; a fault of the game's own
# fails. The crowd's game is recorded by a native build: OMBRISK_NATIVE_GAME, else the test build's.
# Usage: scripts/test-web.sh [--parts play,dpr,network,portrait,recording,goldens,floating,crowd] [--shots DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
export PATH=/usr/bin:/bin:$PATH

skip() {
  echo "test-web: SKIPPED: $*"
  exit 0
}

if [[ $(id -u) -eq 0 ]]; then SUDO=(); elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then SUDO=(sudo -n); else SUDO=(); fi
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
missing=()
for p in chromium python3-websocket python3-pil; do installed "$p" || missing+=("$p"); done
if [[ ${#missing[@]} -gt 0 ]]; then
  if [[ $(id -u) -ne 0 && ${#SUDO[@]} -eq 0 ]]; then skip "cannot install ${missing[*]} (no root)"; fi
  export DEBIAN_FRONTEND=noninteractive
  { "${SUDO[@]}" apt-get update -qq && "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; } ||
    skip "the package archive does not give ${missing[*]}"
fi

status=0
./scripts/build-web.sh || status=$?
if [[ $status -eq 3 ]]; then skip "the web build's tools or sources cannot be fetched here"; fi
[[ $status -eq 0 ]] || exit "$status"

status=0
/usr/bin/python3 tests/web/browser_test.py build-web "$@" || status=$?
if [[ $status -eq 3 ]]; then skip "Chromium cannot start on this machine"; fi
exit "$status"
