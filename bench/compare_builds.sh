#!/usr/bin/env bash
# The frame and match benchmarks of an older commit against this tree, in one run. OLD is built in
# Release in a temporary git worktree with its own build folder, this tree in build-release (or NEW,
# a commit, in a second temporary worktree); then every round runs, for each benchmark, one build
# and then the other (the order swapped every round, so a drift of the machine's load falls on both
# alike):
#   frames  bench_battle (every row) and bench_render --benchmark_filter='Window|Memcpy': the median
#           "copies" of each row (its time as a multiple of a frame copy measured in the same
#           process), and the frame copy's own CPU time;
#   match   bench_lockstep SEEDS (no drawing, the same seeds for both): wall and CPU time per match,
#           and CPU time per bot action (the fairer one when the two builds' matches differ).
# Printed per figure: each build's median over the rounds with the lowest-highest in brackets, the
# new/old ratio of the rounds (each round's new over the same round's old) with its spread, and
# where the new median falls against the old build's spread. Lower is better in every figure.
#
#   bench/compare_builds.sh [--runs N] [--seeds N] [--cpus LIST] [--jobs N] OLD [NEW]
#   --runs   rounds (default 5)        --seeds  matches a lockstep run plays (default 20)
#   --cpus   taskset's processor list for every benchmark run (the builds are not pinned)
#   --jobs   build jobs (default 8)
# The temporary worktrees and their build folders are removed when it ends, also when it is stopped.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
top=$PWD

runs=5
seeds=20
cpus=""
jobs=8
commits=()
usage() { echo "usage: $0 [--runs N] [--seeds N] [--cpus LIST] [--jobs N] OLD [NEW]" >&2; exit 2; }
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --seeds) seeds=$2; shift 2 ;;
    --cpus) cpus=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    -*) usage ;;
    *) commits+=("$1"); shift ;;
  esac
done
[ ${#commits[@]} -ge 1 ] && [ ${#commits[@]} -le 2 ] || usage
pin=()
if [ -n "$cpus" ]; then
  command -v taskset >/dev/null || { echo "taskset is missing" >&2; exit 1; }
  pin=(taskset -c "$cpus")
fi
targets=(bench_battle bench_render bench_lockstep)

old=$(git rev-parse --verify --quiet "${commits[0]}^{commit}") || { echo "no commit ${commits[0]}" >&2; exit 1; }
new=""
if [ ${#commits[@]} -eq 2 ]; then
  new=$(git rev-parse --verify --quiet "${commits[1]}^{commit}") || { echo "no commit ${commits[1]}" >&2; exit 1; }
fi

# Inside the tree (the build folders' pattern keeps it out of git) rather than in /tmp, so that the
# builds see the same relative paths from one run to the next.
work=$(mktemp -d "$top/build-compare.XXXXXX") || exit 1
child=""
worktrees=()
descendants() {
  local c
  for c in $(ps -o pid= --ppid "$1" 2>/dev/null); do echo "$c"; descendants "$c"; done
}
cleanup() {
  if [ -n "$child" ]; then
    # the running step and whatever it started (a build's compilers), by their process ids
    kill $(descendants "$child") "$child" 2>/dev/null
    wait "$child" 2>/dev/null
  fi
  for w in "${worktrees[@]}"; do git worktree remove --force "$w" >/dev/null 2>&1; done
  rm -rf "$work"
  git worktree prune
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Runs a command in the background and waits for it, so that a stop also stops it.
run() {
  "$@" &
  child=$!
  wait "$child"
  local rc=$?
  child=""
  return $rc
}

# build LABEL SOURCE-DIR BUILD-DIR: configures a Release build and builds the benchmarks.
build() {
  local log="$work/build-$1.log"
  echo "building $1 in ${3#"$top"/}"
  if ! run cmake -S "$2" -B "$3" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF >"$log" 2>&1 ||
     ! run cmake --build "$3" --target "${targets[@]}" -- -j "$jobs" >>"$log" 2>&1; then
    tail -20 "$log" >&2
    echo "the build of $1 failed" >&2
    exit 1
  fi
}

# checkout LABEL COMMIT: a detached worktree of COMMIT in the work folder.
checkout() {
  worktrees+=("$work/$1")
  git worktree add --detach "$work/$1" "$2" >/dev/null 2>&1 || { echo "cannot check out $2" >&2; exit 1; }
}

echo "old: $(git log -1 --format='%h %s' "$old")"
checkout old "$old"
build old "$work/old" "$work/old/build-release"
dir_old="$work/old/build-release"
if [ -n "$new" ]; then
  echo "new: $(git log -1 --format='%h %s' "$new")"
  checkout new "$new"
  build new "$work/new" "$work/new/build-release"
  dir_new="$work/new/build-release"
else
  dirty=$(git status --porcelain --untracked-files=no | grep -q . && echo ", with uncommitted changes")
  echo "new: this tree, $(git log -1 --format='%h %s' HEAD)$dirty"
  build new "$top" "$top/build-release"
  dir_new="$top/build-release"
fi

# One benchmark run of one build; its figures go to $work/figures as "build round figure value".
bench_once() {
  local b=$1 r=$2 what=$3 dir out
  [ "$b" = old ] && dir=$dir_old || dir=$dir_new
  out="$work/$b-$what-$r"
  case $what in
    battle|render)
      local filter=()
      [ "$what" = render ] && filter=(--benchmark_filter='Window|Memcpy')
      run "${pin[@]}" "$dir/bench_$what" "${filter[@]}" --benchmark_out="$out.json" --benchmark_out_format=json \
        >"$out.txt" 2>&1 || echo "  $b bench_$what exited $? (round $r)" >&2
      # the median row of each benchmark: its "copies", and the frame copy's CPU time
      awk -v b="$b" -v r="$r" '
        /^ *"name": / { name = $2; gsub(/[",]/, "", name); med = name ~ /_median$/
                        sub(/\/min_time:[^\/]*/, "", name); sub(/\/repeats:[0-9]+_median$/, "", name) }
        med && /^ *"copies": / { v = $2; sub(/,$/, "", v); print b, r, name " (copies)", v + 0 }
        med && name ~ /Memcpy/ && /^ *"cpu_time": / { v = $2; sub(/,$/, "", v); print b, r, name " (ms)", v + 0 }
      ' "$out.json" >>"$work/figures" 2>/dev/null
      ;;
    lockstep)
      local TIMEFORMAT='%R %U %S'
      { time run "${pin[@]}" "$dir/bench_lockstep" "$seeds" >"$out.txt" 2>&1; } 2>"$out.time"
      local acts
      acts=$(grep -o 'bot actions [0-9]*' "$out.txt" | grep -o '[0-9]*$')
      awk -v b="$b" -v r="$r" -v n="$seeds" -v a="${acts:-0}" -v t="$(tail -1 "$out.time")" 'BEGIN { split(t, x, " ")
        print b, r, "bench_lockstep " n ": wall ms a match", 1000 * x[1] / n
        print b, r, "bench_lockstep " n ": CPU ms a match", 1000 * (x[2] + x[3]) / n
        if (a > 0) print b, r, "bench_lockstep " n ": CPU us a bot action", 1e6 * (x[2] + x[3]) / a }' >>"$work/figures"
      # what the matches were, to see that both builds played the same ones
      { grep -o 'bot actions [0-9]*' "$out.txt"; grep -o 'desynchronised [0-9]*, unfinished [0-9]*' "$out.txt"; } |
        paste -sd ';' | sed "s/^/$b: /" >>"$work/matches"
      ;;
  esac
}

echo "$runs rounds; benchmarks pinned to ${cpus:-no processors in particular}; $(nproc) processors;" \
     "load $(cut -d' ' -f1-3 /proc/loadavg) at the start"
: >"$work/figures"
: >"$work/matches"
for r in $(seq "$runs"); do
  order=(old new)
  [ $((r % 2)) -eq 0 ] && order=(new old)
  for what in battle render lockstep; do
    for b in "${order[@]}"; do bench_once "$b" "$r" "$what"; done
  done
  echo "round $r of $runs done, load $(cut -d' ' -f1-3 /proc/loadavg)"
done

echo
echo "median (lowest-highest) over $runs rounds; new/old: each round's ratio; the last column: the new median"
echo "against the old build's spread. Rows: /1024 or /952 the window height; a further /0 or /1 the window's"
echo "own surface or SDL's software renderer."
awk '
  function sortv(a, m,   i, j, t) { for (i = 1; i <= m; ++i) for (j = i + 1; j <= m; ++j) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t } }
  function med(a, m) { return (m % 2) ? a[(m + 1) / 2] : (a[m / 2] + a[m / 2 + 1]) / 2 }
  { v[$1, $2, key()] = $NF; if (!(key() in seen)) { seen[key()] = 1; keys[++nk] = key() } if ($2 > rounds) rounds = $2 }
  function key(   k, i) { k = $3; for (i = 4; i < NF; ++i) k = k " " $i; return k }
  END {
    printf "%-60s %-22s %-22s %-22s %s\n", "figure", "old", "new", "new/old", "new median"
    for (i = 1; i <= nk; ++i) {
      k = keys[i]; no = nn = nq = 0
      for (r = 1; r <= rounds; ++r) {
        if ((("old", r, k) in v)) o[++no] = v["old", r, k]
        if ((("new", r, k) in v)) n[++nn] = v["new", r, k]
        if ((("old", r, k) in v) && (("new", r, k) in v) && v["old", r, k] > 0) q[++nq] = v["new", r, k] / v["old", r, k]
      }
      sortv(o, no); sortv(n, nn); sortv(q, nq)
      so = no ? sprintf("%.4g (%.4g-%.4g)", med(o, no), o[1], o[no]) : "-"
      sn = nn ? sprintf("%.4g (%.4g-%.4g)", med(n, nn), n[1], n[nn]) : "-"
      sq = nq ? sprintf("%.3f (%.3f-%.3f)", med(q, nq), q[1], q[nq]) : "-"
      w = "-"
      if (no && nn) { m = med(n, nn); w = m < o[1] ? "below" : m > o[no] ? "ABOVE" : "within" }
      printf "%-60s %-22s %-22s %-22s %s\n", k, so, sn, sq, w
    }
  }' "$work/figures"
echo
echo "the lockstep matches of each build (every round):"
sort "$work/matches" | uniq -c
echo "load $(cut -d' ' -f1-3 /proc/loadavg) at the end"
