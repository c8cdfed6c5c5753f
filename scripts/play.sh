#!/usr/bin/env bash
# Builds the game (Release, into build/) and runs it; every argument goes to ./build/kolvena.
#   scripts/play.sh                      the desktop game in a window
#   scripts/play.sh --platform and       the Android variant on the desktop
#   scripts/play.sh --headless --run-for 5 --screenshot shot.png
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target kolvena

# Hook: the local game server starts here once it exists (and stops when the game ends), e.g.
#   ./build/kvserver --port 8090 & server_pid=$!; trap 'kill "$server_pid"' EXIT
#   set -- --server http://127.0.0.1:8090/ "$@"

exec ./build/kolvena "$@"
