#!/usr/bin/env bash
# The README's commands as a reader runs them: in a clone (its docs/ and the release build), with
# a home of its own in which the cutter's installation is laid out as "Try it" does. A code block
# after a line "<!-- runnable -->" runs, in the README's order, and must succeed; one after
# "<!-- file: NAME -->" is written to NAME first.
#   readme_commands.sh SOURCE_FOLDER BUILD_FOLDER
set -uo pipefail
source=$1 build=$2

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/clone" "$work/home"
ln -s "$source/docs" "$work/clone/docs"
ln -s "$build" "$work/clone/build"
export HOME=$work/home
unset XDG_DATA_HOME DISPLAY WAYLAND_DISPLAY
cd "$work/clone" || fail "cd"

# "Try it": the first start lays out the reader's own installation.
: >empty.script
build/bin/sprcut --home --headless --script empty.script >try.out 2>&1
[ $? -eq 3 ] || fail "sprcut --home: $(cat try.out)"

# Each marked block, as "file NAME" or "run" followed by its lines, a blank line ending it.
blocks=$(awk '
  /^<!-- runnable -->$/ { kind = "run"; next }
  match($0, /^<!-- file: [^ ]+ -->$/) { kind = "file " substr($0, 12, length($0) - 15); next }
  kind != "" && /^    / { if (!open) print kind; open = 1; print substr($0, 5); next }
  kind != "" && open && /^$/ { print ""; kind = ""; open = 0 }
' "$source/README.md")
[ -n "$blocks" ] || fail "the README marks no block"

kind="" text="" count=0
run_block() {
  count=$((count + 1))
  case $kind in
    run) bash -e -c "$text" >block.out 2>&1 || fail "README block $count:
$text
$(cat block.out)" ;;
    file\ *) printf '%s' "$text" >"${kind#file }" ;;
  esac
}
while IFS= read -r line; do
  if [ -z "$kind" ]; then
    kind=$line text=""
  elif [ -z "$line" ]; then
    run_block
    kind=""
  else
    text+="$line"$'\n'
  fi
done <<<"$blocks"$'\n'
[ $count -ge 3 ] || fail "only $count marked blocks ran"

installation=$HOME/.local/share/sprcut
[ -s "$installation/SPRITES/SHIP.SPR" ] || fail "the key script saved no SHIP.SPR"
[ -s "$installation/SPRITES/MINE004.SPR" ] || fail "sprconv cut wrote no MINE004.SPR"
[ -s mine001.png ] || fail "sprconv export wrote no mine001.png"
[ "$("$HOME/.local/bin/sprcut" --version)" = "$(build/bin/sprcut --version)" ] ||
  fail "cmake --install put no working sprcut in ~/.local/bin"
echo "the README's $count marked blocks run"
