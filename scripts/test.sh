#!/usr/bin/env bash
# Builds and runs every test twice: a normal build (build/) and a sanitizer build (build-asan/).
# Exits non-zero when anything fails to build or any test fails.
set -uo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh || exit 1
jobs=$(nproc 2>/dev/null || echo 4)
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy
# the server tests run on PostgreSQL too (a throwaway cluster of Debian's postgresql): here a
# missing PostgreSQL fails them instead of skipping them
export KV_REQUIRE_POSTGRES=1

status=0
run_suite() {  # name, build folder, extra cmake arguments...
  local name=$1 dir=$2
  shift 2
  echo "=== $name build ($dir)"
  if ! cmake -S . -B "$dir" -G Ninja -DKV_TESTS=ON "$@" >"$dir/configure.log" 2>&1; then
    cat "$dir/configure.log"
    echo "=== $name: configure FAILED"
    status=1
    return
  fi
  if ! cmake --build "$dir" -- -j "$jobs"; then
    echo "=== $name: build FAILED"
    status=1
    return
  fi
  echo "=== $name tests"
  if ! (cd "$dir" && ctest --output-on-failure -j "$jobs" 2>&1 | tee ctest.log); then
    echo "=== $name: tests FAILED"
    status=1
  fi
}

mkdir -p build build-asan
rm -f build/ctest.log build-asan/ctest.log
run_suite normal build
export UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp"
run_suite sanitizer build-asan -DKV_SANITIZE=ON -DKV_BENCH=OFF

# Fuzz targets (clang's libFuzzer), each for a short bounded time on a copy of its seeds.
fuzz_summary=()
run_fuzz() {  # title, target, seed folder, seconds, extra libFuzzer options...
  local title=$1 target=$2 seeds=$3 seconds=$4
  shift 4
  local corpus runs
  corpus=$(mktemp -d)
  cp "$seeds"/* "$corpus"/
  echo "=== fuzz: $title, $seconds s"
  if timeout $((seconds * 4 + 30)) "./build-fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 \
       -artifact_prefix=build-fuzz/ "$@" "$corpus" >"build-fuzz/$target.log" 2>&1; then
    runs=$(grep -oE 'Done [0-9]+ runs' "build-fuzz/$target.log" | grep -oE '[0-9]+')
    fuzz_summary+=("fuzz: $title, ${runs:-?} inputs tried, no fault")
  else
    tail -n 40 "build-fuzz/$target.log"
    fuzz_summary+=("fuzz: $title FAILED (inputs in build-fuzz/)")
    status=1
  fi
  rm -rf "$corpus"
  echo "${fuzz_summary[-1]}"
}
if command -v clang++ >/dev/null 2>&1; then
  echo "=== fuzz build (build-fuzz)"
  mkdir -p build-fuzz
  if cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >build-fuzz/configure.log 2>&1 &&
     cmake --build build-fuzz -- -j "$jobs"; then
    run_fuzz "picture decoding" fuzz_picture fuzz/seeds 20 -close_fd_mask=2
    run_fuzz "server replies" fuzz_server_reply fuzz/seeds-reply 15 -max_len=65536 -close_fd_mask=2
    run_fuzz "turn actions" fuzz_turn_actions fuzz/seeds-actions 20 -close_fd_mask=2
    run_fuzz "server request reading" fuzz_server_request fuzz/seeds-server 20 -close_fd_mask=2
  else
    cat build-fuzz/configure.log
    fuzz_summary+=("fuzz: build FAILED")
    status=1
  fi
else
  fuzz_summary+=("fuzz: skipped (no clang++)")
fi

echo "=== summary"
for dir in build build-asan; do
  [ -f "$dir/ctest.log" ] && echo "$dir: $(grep -E 'tests passed|tests failed' "$dir/ctest.log" | tail -n 1)"
done
printf '%s\n' "${fuzz_summary[@]}"
if [ $status -eq 0 ]; then echo "=== all tests passed"; else echo "=== FAILURES (see above)"; fi
exit $status
