#!/usr/bin/env bash
# Builds the game (Release, into build/) and runs it; every argument but --host and --port goes to
# ./build/kolvena.
#   scripts/play.sh                      the desktop game in a window
#   scripts/play.sh --platform and       the Android variant on the desktop
#   scripts/play.sh --headless --run-for 5 --screenshot shot.png
#   scripts/play.sh --data-dir /tmp/p2   a second player on this machine, against the first
#   scripts/play.sh --host NAME [--port N]
#                                        hosts a game for a player on another machine: NAME is the
#                                        host name or address by which that machine reaches this one
#
# When the settings' server address (serverAddress, or KOLVENA_SERVERADDRESS) is plain HTTP on
# this machine and no --server is given, the game server kolvena-server is started there in the
# background, or reused when one is already listening. It keeps running after the game ends so
# that other clients keep playing; its process id is in build/kolvena-server.pid.
#
# With --host, the game server listens on every address of this machine on port N (default 8787)
# and speaks HTTPS with a certificate for NAME, from a certificate authority of this machine made
# with openssl on first use (in ~/.local/share/kolvena-server/tls/). The game then plays against
# it as the other player will: give them the address printed and the authority's file ca.crt, and
# they run:  KOLVENA_SERVERCAFILE=<their copy of ca.crt> scripts/play.sh --server https://NAME:N/
set -euo pipefail

# a relative authority file names a file from where the command was given
if [[ -n ${KOLVENA_SERVERCAFILE:-} && ${KOLVENA_SERVERCAFILE} != /* ]]; then
  export KOLVENA_SERVERCAFILE="$PWD/$KOLVENA_SERVERCAFILE"
fi
cd "$(dirname "$0")/.."

host_name=""
host_port=8787
own_server=1
game_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --host) host_name=${2:-}; shift 2 || { echo "play: --host takes a host name or address" >&2; exit 2; } ;;
    --port) host_port=${2:-}; shift 2 || { echo "play: --port takes a number" >&2; exit 2; } ;;
    *) [ "$1" = "--server" ] && own_server=0
       game_args+=("$1"); shift ;;
  esac
done
if [ -n "$host_name" ] && [[ ! $host_name =~ ^[A-Za-z0-9]([A-Za-z0-9.:-]*[A-Za-z0-9])?$ ]]; then
  echo "play: --host takes a host name (letters, digits, '.', '-') or an IP address, not '$host_name'" >&2
  exit 2
fi
if [[ ! $host_port =~ ^[0-9]+$ ]] || [ "$host_port" -lt 1 ] || [ "$host_port" -gt 65535 ]; then
  echo "play: --port takes a number from 1 to 65535" >&2
  exit 2
fi
if [ -n "$host_name" ] && [ $own_server -eq 0 ]; then
  echo "play: --host and --server exclude each other" >&2
  exit 2
fi

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target kolvena kolvena-server assets

data=${XDG_DATA_HOME:-$HOME/.local/share}/kolvena-server
listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
start_server() {  # port, pid file, log file, options...
  local port=$1 pidfile=$2 log=$3
  shift 3
  mkdir -p "$data"
  ./build/server/kolvena-server --port "$port" --db "$data/server.db" "$@" >>"$log" 2>&1 &
  echo $! >"$pidfile"
  for _ in $(seq 50); do
    listening "$port" && return 0
    sleep 0.1
  done
  echo "play: the game server did not start; its log ($log) ends:" >&2
  tail -n 5 "$log" >&2
  exit 1
}

# A certificate authority of this machine (made once) and a certificate it signs for the name.
make_certificate() {  # name; sets tls, ca, cert, key
  tls=$data/tls
  ca=$tls/ca.crt
  cert=$tls/$1.crt
  key=$tls/$1.key
  mkdir -p "$tls"
  chmod 700 "$tls"
  umask 077  # the keys are for this user alone
  if [ ! -s "$ca" ] || [ ! -s "$tls/ca.key" ]; then
    find "$tls" -type f -delete  # certificates of an earlier authority would no longer be trusted
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 3650 \
      -subj "/CN=Kolvena game host ${HOSTNAME:-}" -keyout "$tls/ca.key" -out "$ca" 2>/dev/null
    echo "play: made the certificate authority $ca"
  fi
  if [ ! -s "$cert" ] || [ ! -s "$key" ]; then
    local san="DNS:$1"
    [[ $1 =~ ^[0-9.]+$ || $1 == *:* ]] && san="IP:$1"
    openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj "/CN=$1" \
      -keyout "$key" -out "$tls/$1.csr" 2>/dev/null
    printf 'subjectAltName=%s\nbasicConstraints=critical,CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n' \
      "$san" >"$tls/$1.ext"
    openssl x509 -req -in "$tls/$1.csr" -CA "$ca" -CAkey "$tls/ca.key" -CAcreateserial -days 825 \
      -extfile "$tls/$1.ext" -out "$cert" 2>/dev/null
    rm -f "$tls/$1.csr" "$tls/$1.ext"
    echo "play: made the certificate $cert for $1"
  fi
}

if [ -n "$host_name" ]; then
  url_host=$host_name
  [[ $host_name == *:* ]] && url_host="[$host_name]"
  address="https://$url_host:$host_port/"
  make_certificate "$host_name"
  if listening "$host_port"; then
    pid=$(cat build/kolvena-host.pid 2>/dev/null || true)
    if [ -z "$pid" ] || ! kill -0 "$pid" 2>/dev/null; then
      echo "play: another program listens on port $host_port (a game server without HTTPS?); stop it or give --port" >&2
      exit 1
    fi
    echo "play: using the hosting game server already running (pid $pid)"
  else
    start_server "$host_port" build/kolvena-host.pid build/kolvena-host.log \
      --bind 0.0.0.0 --tls-cert "$cert" --tls-key "$key" --base "$address"
    echo "play: hosting on $address (pid $(cat build/kolvena-host.pid); log build/kolvena-host.log)"
  fi
  echo "play: give the other player the address $address and the file $ca; they run"
  echo "        KOLVENA_SERVERCAFILE=<their copy of ca.crt> scripts/play.sh --server $address"
  export KOLVENA_SERVERCAFILE=$ca
  exec ./build/kolvena --server "$address" ${game_args[@]+"${game_args[@]}"}
fi

address=${KOLVENA_SERVERADDRESS:-$(sed -n 's/.*"serverAddress"[[:space:]]*:[[:space:]]*"\([^"]*\)".*/\1/p' config/settings.json)}
if [[ $own_server -eq 1 && $address =~ ^http://(127\.0\.0\.1|localhost):([0-9]+)/?$ ]]; then
  port=${BASH_REMATCH[2]}
  if listening "$port"; then
    echo "play: using the game server already listening on 127.0.0.1:$port"
  else
    start_server "$port" build/kolvena-server.pid build/kolvena-server.log
    echo "play: game server started on 127.0.0.1:$port (pid $(cat build/kolvena-server.pid); log build/kolvena-server.log)"
  fi
fi

exec ./build/kolvena ${game_args[@]+"${game_args[@]}"}
