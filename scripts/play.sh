#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOMBRISK_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target ombrisk
exec ./build/ombrisk "$@"
