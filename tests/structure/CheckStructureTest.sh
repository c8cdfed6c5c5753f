#!/usr/bin/env bash
# The structure check's rule on the board field slots, run on a small tree of its own: each
# snippet is put in a source file and the check must fail on it, naming the file, or pass.
#   tests/structure/CheckStructureTest.sh [--cxx COMPILER]
set -uo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-structure.sh"
cxx_args=()
[ "${1:-}" = --cxx ] && cxx_args=(--cxx "$2")

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/src/battle" "$tree/src/pieces" "$tree/scripts"
: >"$tree/scripts/card-id-literals.txt"
failures=0

# file, expected ("pass" or a text the report must hold), snippet (the body of one function)
expect() {
  local file=$1 expected=$2 body=$3 out rc
  rm -f "$tree"/src/*/*.cpp
  printf 'void %s() {\n    %s\n}\n' "$(basename "$file" .cpp)Case" "$body" >"$tree/$file"
  out=$(bash "$check" "${cxx_args[@]}" --root "$tree" 2>&1)
  rc=$?
  if [ "$expected" = pass ]; then
    [ $rc -eq 0 ] && return
  else
    [ $rc -eq 1 ] && grep -qF -- "$expected" <<<"$out" && return
  fi
  echo "FAIL: $file with \"$body\": expected $expected, got (exit $rc):"
  echo "$out"
  failures=$((failures + 1))
}

outside='src/battle/McGameTurn.cpp writes a field slot outside'
expect src/battle/McGameTurn.cpp "$outside" 'f->mini_mc = nullptr;'
expect src/battle/McGameTurn.cpp "$outside" 'f.trap_mc = p;'
expect src/battle/McGameTurn.cpp "$outside" 'f.shit_mc.reset();'
expect src/battle/McGameTurn.cpp "$outside" 'f->mini_mc.swap(other);'
expect src/battle/McGameTurn.cpp "$outside" 'auto gone = std::move(f->mini_mc);'
expect src/battle/McGameTurn.cpp "$outside" 'std::swap(a.trap_mc, b.trap_mc);'
expect src/battle/McGameTurn.cpp "$outside" 'auto was = std::exchange(f.shit_mc, nullptr);'
expect src/battle/McGameTurn.cpp "$outside" 'std::shared_ptr<McMini>& slot = f->mini_mc;'
expect src/battle/McGameTurn.cpp "$outside" 'auto& slot = f.trap_mc;'
expect src/battle/McGameTurn.cpp pass 'const std::shared_ptr<McMini>& p = f->mini_mc;'
expect src/battle/McGameTurn.cpp pass 'const auto& p = f.trap_mc; if (p == f->mini_mc || f.shit_mc != nullptr) return;'
expect src/battle/McGameTurn.cpp pass 'McMini& t = *f->mini_mc; std::shared_ptr<McMini> q = f.shit_mc;'
expect src/battle/McGameTurn.cpp pass '// f->mini_mc = nullptr; in a comment'
expect src/pieces/McField.cpp "in McField::clear" '}
void McField::clear() {
    slotView(Slot::Trap) = nullptr;'
expect src/pieces/McField.cpp pass '}
void McField::place(Slot s, const std::shared_ptr<McMini>& p) {
    slotView(s) = p;'

[ $failures -eq 0 ] && echo "the field-slot rule: every case as expected"
exit $((failures > 0))
