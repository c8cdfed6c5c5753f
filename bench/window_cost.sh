#!/usr/bin/env bash
# The cost of real windows on a virtual display (Xvfb): for each state, bench_window runs a few
# times and the median and the spread (lowest-highest) of its figures are printed: the process's
# CPU share, wake-ups a second (all threads, and the frame loop's own), frames drawn, resident
# memory, and the display server's CPU share. "app-home" measures the real game instead: its
# window on the home menu (the warning accepted in a prepared data folder, the menu opened with a
# click, the home music played out), beside a game server of its own on a free loopback port.
#
#   bench/window_cost.sh [--build DIR] [--runs N] [--seconds S] [STATE...]
#   STATE: intro home battle-turn gave-up result app-home, or one of the first five followed by
#          "-minimised" (the window minimised after the warm-up); default: all six and
#          battle-turn-minimised
set -uo pipefail
cd "$(dirname "$0")/.."

build=build
runs=3
seconds=10
states=()
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    -*) echo "usage: $0 [--build DIR] [--runs N] [--seconds S] [STATE...]" >&2; exit 2 ;;
    *) states+=("$1"); shift ;;
  esac
done
[ ${#states[@]} -eq 0 ] && states=(intro home battle-turn gave-up result battle-turn-minimised app-home)
bench="$build/bench_window"
[ -x "$bench" ] || { echo "no $bench (configure with -DKV_BENCH=ON and build bench_window)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb is missing (scripts/install-deps.sh)" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# a display of its own: Xvfb picks a free number and writes it to the pipe
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xpid=$!
pids+=("$xpid")
read -r -t 10 dnum <"$work/display" || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$dnum"

clk=$(getconf CLK_TCK)
cpu_of() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
switches_of() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ {n += $2} END {print n + 0}'; }

# The real game on its home menu, measured from outside: one line like bench_window's.
app_home() {
  local dir="$work/player" port server url app
  rm -rf "$dir"
  "$bench" --prepare "$dir" >/dev/null 2>&1 || return 1
  "$build/server/kolvena-server" --port 0 --db "$work/server.db" >"$work/server.out" 2>/dev/null &
  server=$!
  pids+=("$server")
  for _ in $(seq 100); do grep -q listening "$work/server.out" && break; sleep 0.1; done
  url=$(grep -o 'http://127.0.0.1:[0-9]*/' "$work/server.out")
  "$build/kolvena" --data-dir "$dir" --lang en --server "$url" >/dev/null 2>&1 &
  app=$!
  pids+=("$app")
  local win=""
  for _ in $(seq 100); do win=$(xdotool search --pid "$app" 2>/dev/null | head -1); [ -n "$win" ] && break; sleep 0.1; done
  sleep 12  # start-up and the intro
  xdotool mousemove --window "$win" 300 500 click 1 2>/dev/null  # the tap that opens the menu
  sleep 40  # the home music plays out; the sound device closes
  local c0 s0 x0 t0 c1 s1 x1 t1 rss
  c0=$(cpu_of "$app"); s0=$(switches_of "$app"); x0=$(cpu_of "$xpid"); t0=$(date +%s.%N)
  sleep "$seconds"
  c1=$(cpu_of "$app"); s1=$(switches_of "$app"); x1=$(cpu_of "$xpid"); t1=$(date +%s.%N)
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$app/status")
  kill "$app" "$server" 2>/dev/null
  wait "$app" "$server" 2>/dev/null
  awk -v c=$((c1 - c0)) -v s=$((s1 - s0)) -v x=$((x1 - x0)) -v t0="$t0" -v t1="$t1" -v k="$clk" -v r="$rss" \
    'BEGIN { t = t1 - t0; printf "state=app-home cpu=%.2f%% wakeups=%.1f/s rss=%.1fMB xserver-cpu=%.2f%%\n",
             100 * c / k / t, s / t, r / 1024, 100 * x / k / t }'
}

# Median and spread of each numeric figure over the runs' lines.
summarise() {
  awk '
    { for (i = 1; i <= NF; ++i) { split($i, kv, "="); v = kv[2]; if (v ~ /^[0-9.]+/) { n = v + 0;
        key[kv[1]] = 1; vals[kv[1], ++cnt[kv[1]]] = n; unit[kv[1]] = v; sub(/^[0-9.]+/, "", unit[kv[1]]) } } }
    END {
      out = ""
      for (k in key) {
        m = cnt[k]; for (i = 1; i <= m; ++i) a[i] = vals[k, i]
        for (i = 1; i <= m; ++i) for (j = i + 1; j <= m; ++j) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
        med = (m % 2) ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2
        out = out sprintf("  %-13s %8.2f%s  (%.2f-%.2f)\n", k, med, unit[k], a[1], a[m])
      }
      printf "%s", out
    }' | sort
}

echo "window cost: $runs runs of ${seconds}s per state, display :$dnum; load $(cut -d' ' -f1-3 /proc/loadavg) at the start"
for st in "${states[@]}"; do
  : >"$work/lines"
  for _ in $(seq "$runs"); do
    case $st in
      app-home) app_home >>"$work/lines" ;;
      *-minimised) "$bench" "${st%-minimised}" --minimised --seconds "$seconds" --xserver "$xpid" 2>/dev/null | grep '^state=' >>"$work/lines" ;;
      *) "$bench" "$st" --seconds "$seconds" --xserver "$xpid" 2>/dev/null | grep '^state=' >>"$work/lines" ;;
    esac
  done
  echo "$st ($(wc -l <"$work/lines") runs; $(grep -o 'output=[a-z-]*' "$work/lines" | head -1))"
  summarise <"$work/lines"
done
echo "load $(cut -d' ' -f1-3 /proc/loadavg) at the end"
