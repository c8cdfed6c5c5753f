#!/usr/bin/env bash
# Builds and runs every test twice: a normal build (build/) and a sanitizer build (build-asan/).
# Exits non-zero when anything fails to build or any test fails.
set -uo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh || exit 1
jobs=$(nproc 2>/dev/null || echo 4)
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy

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

# Fuzz targets (clang's libFuzzer only): each runs briefly on its seed corpus.
if command -v clang++ >/dev/null 2>&1; then
  echo "=== fuzz build (build-fuzz)"
  mkdir -p build-fuzz
  if CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DKV_TESTS=OFF -DKV_BENCH=OFF -DKV_FUZZ=ON \
       >build-fuzz/configure.log 2>&1 &&
     cmake --build build-fuzz --target fuzz_server_request -- -j "$jobs"; then
    corpus=build-fuzz/corpus-server-request
    mkdir -p "$corpus" && cp server/fuzz/corpus/* "$corpus"/
    if ./build-fuzz/server/fuzz_server_request -max_total_time=15 -max_len=4096 "$corpus" 2>build-fuzz/fuzz-server.log; then
      echo "fuzz_server_request: $(grep -E '^Done [0-9]+ runs' build-fuzz/fuzz-server.log | tail -n 1)"
    else
      tail -n 40 build-fuzz/fuzz-server.log
      echo "=== fuzz_server_request FAILED"
      status=1
    fi
  else
    echo "=== fuzz build FAILED"
    status=1
  fi
else
  echo "=== fuzz: clang++ not found, skipped"
fi

echo "=== summary"
for dir in build build-asan; do
  [ -f "$dir/ctest.log" ] && echo "$dir: $(grep -E 'tests passed|tests failed' "$dir/ctest.log" | tail -n 1)"
done
if [ $status -eq 0 ]; then echo "=== all tests passed"; else echo "=== FAILURES (see above)"; fi
exit $status
