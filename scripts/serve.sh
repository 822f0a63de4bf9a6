#!/usr/bin/env bash
# Builds the score service and the game it replays with (optimised, in build-serve/) and serves:
#   ./scripts/serve.sh                       # http://127.0.0.1:8080, SQLite in the data folder
#   ./scripts/serve.sh --db postgresql://user@host/db --listen 0.0.0.0:8080 --workers 8
# Every option is ombrisk-server's own (ombrisk-server --help).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${OMBRISK_SERVE_BUILD:-build-serve}
OMBRISK_WITH_SERVER=1 ./scripts/install-deps.sh
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DOMBRISK_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target ombrisk-server ombrisk -j"${OMBRISK_JOBS:-$(nproc)}" >/dev/null
exec "$BUILD/ombrisk-server" "$@"
