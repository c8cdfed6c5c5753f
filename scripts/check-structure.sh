#!/usr/bin/env bash
# Checks the structure rules of the source tree (run by ctest as "structure"):
#  - the duel model (src/duel) includes nothing but the standard library, its own headers and, in
#    the card catalogue's parser alone, pugixml;
#  - the duel engine and the request channel (src/online/GameConnect*, ServerFunctions*) include no
#    battle or piece header: they reach the battle through its link (online/BattleLink.hpp);
#  - the slots of a board field (McField's mini_mc, trap_mc, shit_mc) are written in McField's
#    place, vacate, vacateIf and take alone, which write the duel model's slot with them: nowhere
#    else in src is a slot assigned, reset, swapped, moved from or bound to a writable reference;
#  - the store (src/core/SO.*) includes no online header: Main wires what it tells the server;
#    its header includes no JSON library (it reaches most of the game);
#  - the audio service (src/core/Sounds.*) includes no tutorial header: a narration's start goes
#    to the callback its request brings;
#  - the dialog (src/core/McInfo.*) includes no screen header (battle, home, online, pieces,
#    tutorial): whoever shows it passes its buttons' actions;
#  - card-id literals ("e9") stand only in the files that map ids to their sounds; any other file
#    holds no more of them than scripts/card-id-literals.txt allows, and a file that holds fewer
#    has its line lowered there, so the count only falls.
# Comments are left out (the compiler strips them). Exits 1 and names every broken rule.
#   scripts/check-structure.sh [--cxx COMPILER] [--counts] [--root DIR]
# --counts prints the literal counts as the ratchet file holds them and checks nothing. --root
# checks another tree laid out like this one (its src/ and scripts/card-id-literals.txt).
set -uo pipefail
cd "$(dirname "$0")/.."

cxx=${CXX:-c++}
counts_only=0
while [ $# -gt 0 ]; do
  case $1 in
    --cxx) cxx=$2; shift 2 ;;
    --counts) counts_only=1; shift ;;
    --root) cd "$2" || exit 2; shift 2 ;;
    *) echo "usage: $0 [--cxx COMPILER] [--counts] [--root DIR]" >&2; exit 2 ;;
  esac
done

ratchet=scripts/card-id-literals.txt
allowed_literal_files=(src/core/Sounds.cpp)
status=0
broken() {
  echo "structure: $*"
  status=1
}

# The text of a source file without its comments.
code_of() {
  "$cxx" -x c++ -fpreprocessed -dD -E -P "$1" 2>/dev/null
}

# --- card-id literals per file, as "count path" sorted by path
literal_counts() {
  local f n
  while IFS= read -r f; do
    for a in "${allowed_literal_files[@]}"; do [ "$f" = "$a" ] && continue 2; done
    n=$(code_of "$f" | grep -oE '"[a-ewz][0-9]{1,2}"' | wc -l)
    [ "$n" -gt 0 ] && echo "$n $f"
  done < <(grep -rlE '"[a-ewz][0-9]{1,2}"' src | sort)
}

if [ $counts_only -eq 1 ]; then
  literal_counts
  exit 0
fi

if ! "$cxx" --version >/dev/null 2>&1; then
  echo "structure: no compiler \"$cxx\" to strip comments with" >&2
  exit 2
fi

# --- includes of the duel model
if [ -d src/duel ]; then
  while IFS= read -r f; do
    while IFS= read -r inc; do
      target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*//' <<<"$inc")
      case $target in
        \"duel/*\") ;;
        \<pugixml.hpp\>) [ "$f" = src/duel/CardCatalogue.cpp ] || broken "$f includes $target (only the catalogue's parser may)" ;;
        \<*\>) [[ $target =~ ^\<[A-Za-z0-9_]+\>$ ]] || broken "$f includes $target (no library header but the standard's)" ;;
        *) broken "$f includes $target (the duel model includes only \"duel/...\" headers)" ;;
      esac
    done < <(code_of "$f" | grep -E '^[[:space:]]*#[[:space:]]*include')
  done < <(find src/duel -type f \( -name '*.cpp' -o -name '*.hpp' \) | sort)
fi

# --- files that include no header whose name (the text after #include) matches a pattern
no_includes() {  # pattern, why, files...
  local pattern=$1 why=$2 f inc target
  shift 2
  for f in "$@"; do
    while IFS= read -r inc; do
      target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*//' <<<"$inc")
      [[ $target =~ $pattern ]] && broken "$f includes $target ($why)"
    done < <(code_of "$f" | grep -E '^[[:space:]]*#[[:space:]]*include')
  done
}
sources_of() {  # folder, name patterns...: its .cpp and .hpp files whose names match
  local dir=$1 names=() n
  shift
  for n in "$@"; do names+=(${names:+-o} -name "$n"); done
  find "$dir" -type f \( "${names[@]}" \) \( -name '*.cpp' -o -name '*.hpp' \) | sort
}

# --- the network side reaches the battle only through its link
mapfile -t files < <(sources_of src/online 'GameConnect*' 'ServerFunctions*')
no_includes '^"(battle|pieces)/' "the network side reaches the battle through online/BattleLink.hpp" "${files[@]}"
# --- the store tells its changes through its callbacks
mapfile -t files < <(sources_of src/core 'SO.*')
no_includes '^"online/' "the store tells the server nothing itself: Main wires onCreditChange" "${files[@]}"
no_includes '^<nlohmann/' "the store's header is included nearly everywhere: JSON stays in SO.cpp" src/core/SO.hpp
# --- the audio service tells a narration's start through its request's callback
mapfile -t files < <(sources_of src/core 'Sounds.*')
no_includes '^"tutorial/' "a narration's start goes to the callback of its request" "${files[@]}"
# --- the dialog takes its buttons' actions from whoever shows it
mapfile -t files < <(sources_of src/core 'McInfo.*')
no_includes '^"(battle|home|online|pieces|tutorial)/' "whoever shows the dialog passes its buttons' actions" "${files[@]}"

# --- the field slots are written through McField's own writers alone
slots='(mini_mc|trap_mc|shit_mc)'
slot_write="\\b${slots}[[:space:]]*(=[^=]|\\.(reset|swap)[[:space:]]*\\()"
slot_taken="std::(swap|exchange|move)[[:space:]]*\\([^;]*\\b${slots}\\b"
slot_bound="(shared_ptr<McMini>|auto)[[:space:]]*&[[:space:]]*[A-Za-z_][A-Za-z0-9_]*[[:space:]]*=[^=;]*\\b${slots}[[:space:]]*;"
slot_view_write='slotView[[:space:]]*\([^)]*\)[[:space:]]*=[^=]'
while IFS= read -r f; do
  code=$(code_of "$f")
  while IFS= read -r text; do
    [ -n "$text" ] || continue
    # a const reference only reads
    if [[ $text =~ $slot_bound && $text =~ const[[:space:]] ]] && ! [[ $text =~ $slot_write || $text =~ $slot_taken ]]; then
      continue
    fi
    broken "$f writes a field slot outside McField::place/vacate/vacateIf/take:$(tr -s ' ' <<<" $text")"
  done < <(grep -E "$slot_write|$slot_taken|$slot_bound" <<<"$code")
  # inside McField, place alone writes through slotView
  while IFS= read -r fn; do
    [ -n "$fn" ] && broken "$f writes a field slot in McField::$fn (only place, and vacate and take through it, may)"
  done < <(awk -v pat="$slot_view_write" '
      /^[^[:space:]].*McField::[A-Za-z_]+[[:space:]]*\(/ { match($0, /McField::[A-Za-z_]+/); fn = substr($0, RSTART + 9, RLENGTH - 9) }
      $0 ~ pat && fn != "place" { print (fn == "" ? "(outside a member)" : fn) }' <<<"$code")
done < <(grep -rlE "\\b${slots}\\b|slotView" src --include='*.cpp' --include='*.hpp' | sort)

# --- the card-id literal ratchet
declare -A allowed=()
if [ -f "$ratchet" ]; then
  while read -r n f; do
    [[ -z ${n:-} || $n == \#* ]] && continue
    allowed[$f]=$n
  done <"$ratchet"
else
  broken "$ratchet is missing"
fi
declare -A seen=()
while read -r n f; do
  seen[$f]=1
  limit=${allowed[$f]:-0}
  if [ "$n" -gt "$limit" ]; then
    broken "$f holds $n card-id literals, $limit allowed by $ratchet (the count may only fall)"
  elif [ "$n" -lt "$limit" ]; then
    broken "$f holds $n card-id literals, fewer than the $limit of $ratchet: lower its line to \"$n $f\""
  fi
done < <(literal_counts)
for f in "${!allowed[@]}"; do
  [ -n "${seen[$f]:-}" ] || broken "$f holds no card-id literal any more: drop its line from $ratchet"
done

[ $status -eq 0 ] && echo "structure: all rules hold"
exit $status
