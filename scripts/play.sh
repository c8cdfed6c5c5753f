#!/usr/bin/env bash
# Builds the game (Release, into build/) and runs it; every argument goes to ./build/kolvena.
#   scripts/play.sh                      the desktop game in a window
#   scripts/play.sh --platform and       the Android variant on the desktop
#   scripts/play.sh --headless --run-for 5 --screenshot shot.png
#   scripts/play.sh --data-dir /tmp/p2   a second player on this machine, against the first
#
# When the settings' server address (serverAddress, or KOLVENA_SERVERADDRESS) is plain HTTP on
# this machine and no --server is given, the game server kolvena-server is started there in the
# background, or reused when one is already listening. It keeps running after the game ends so
# that other clients keep playing; its process id is in build/kolvena-server.pid.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target kolvena kolvena-server assets

own_server=1
for arg in "$@"; do
  [ "$arg" = "--server" ] && own_server=0
done

address=${KOLVENA_SERVERADDRESS:-$(sed -n 's/.*"serverAddress"[[:space:]]*:[[:space:]]*"\([^"]*\)".*/\1/p' config/settings.json)}
if [[ $own_server -eq 1 && $address =~ ^http://(127\.0\.0\.1|localhost):([0-9]+)/?$ ]]; then
  port=${BASH_REMATCH[2]}
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    echo "play: using the game server already listening on 127.0.0.1:$port"
  else
    data=${XDG_DATA_HOME:-$HOME/.local/share}/kolvena-server
    mkdir -p "$data"
    ./build/server/kolvena-server --port "$port" --db "$data/server.db" >>build/kolvena-server.log 2>&1 &
    echo $! >build/kolvena-server.pid
    for _ in $(seq 50); do
      (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
      sleep 0.1
    done
    echo "play: game server started on 127.0.0.1:$port (pid $(cat build/kolvena-server.pid); log build/kolvena-server.log)"
  fi
fi

exec ./build/kolvena "$@"
