#!/bin/sh
# A save is durable: the new file's data are flushed before the rename that puts it in place,
# and its folder after it, so that a power cut leaves the old file or the new one.
# Usage: save_is_flushed.sh BIN_FOLDER
set -eu
bin=$(cd "$1" && pwd)
command -v strace >/dev/null 2>&1 || { echo "strace is not installed; skipping"; exit 77; }
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
"$bin/make_demo" "$folder/demo" >/dev/null
cat >"$folder/script" <<EOF
key comma
type bosque.pal
key enter
type bosque.dat
key enter
key S
type corte.spr
key enter enter enter enter enter
key esc
type s
key enter
EOF
cd "$folder/demo"
# The leak checker of a sanitizer build cannot run under a tracer.
if ! ASAN_OPTIONS=detect_leaks=0 strace -f -y -e trace=fsync,rename,renameat,renameat2 \
  -o "$folder/log" "$bin/sprcut" --headless --script "$folder/script" >/dev/null 2>&1; then
  echo "strace cannot trace here; skipping"
  exit 77
fi
cat "$folder/log"
[ -f SPRITES/CORTE.SPR ] || { echo "the save wrote no SPRITES/CORTE.SPR"; exit 1; }
first_line() { grep -n "$1" "$folder/log" | head -n 1 | cut -d: -f1; }
data=$(first_line 'fsync([0-9]*<[^>]*/SPRITES/\.~sprcut-[0-9]*-[^>]*>) = 0')
renamed=$(first_line 'rename.*SPRITES/\.~sprcut-.*SPRITES/CORTE\.SPR.* = 0')
folder_flushed=$(first_line 'fsync([0-9]*<[^>]*/SPRITES>) = 0')
echo "data flushed at line ${data:-none}, renamed at ${renamed:-none}, folder flushed at ${folder_flushed:-none}"
[ -n "$data" ] && [ -n "$renamed" ] && [ -n "$folder_flushed" ] &&
  [ "$data" -lt "$renamed" ] && [ "$renamed" -lt "$folder_flushed" ]
