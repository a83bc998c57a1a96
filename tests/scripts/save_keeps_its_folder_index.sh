#!/bin/sh
# A save enters its new file in the index of the sprite folder: a load that follows, of a file
# whose name the folder spells in neither upper nor lower case, is found in the index without the
# folder being read again.
# Usage: save_keeps_its_folder_index.sh BIN_FOLDER
set -eu
bin=$(cd "$1" && pwd)
command -v strace >/dev/null 2>&1 || { echo "strace is not installed; skipping"; exit 77; }
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
"$bin/make_demo" "$folder/demo" >/dev/null
# A 2 x 1 sprite of colours 1 and 2.
{
  printf ' 126 \r\n 16  1  513 '
  i=0
  while [ $i -lt 124 ]; do printf ' 0 '; i=$((i + 1)); done
} >"$folder/demo/SPRITES/Nave.Spr"
cat >"$folder/script" <<EOF
key comma
type bosque.pal
key enter
type bosque.dat
key enter
key S
type uno.spr
key enter enter enter enter enter
key L
type nave.spr
key enter
key esc
key esc
type s
key enter
EOF
cd "$folder/demo"
# The leak checker of a sanitizer build cannot run under a tracer.
if ! ASAN_OPTIONS=detect_leaks=0 strace -f -y -e trace=getdents64,rename,renameat,renameat2 \
  -o "$folder/log" "$bin/sprcut" --headless --script "$folder/script" >/dev/null 2>&1; then
  echo "strace cannot trace here; skipping"
  exit 77
fi
[ -f SPRITES/UNO.SPR ] || { echo "the save wrote no SPRITES/UNO.SPR"; exit 1; }
renamed=$(grep -n 'rename.*SPRITES/UNO\.SPR.* = 0' "$folder/log" | head -n 1 | cut -d: -f1)
[ -n "$renamed" ] || { echo "no rename to SPRITES/UNO.SPR"; exit 1; }
# A read of the folder ends with a getdents64 that returns nothing.
reads=$(sed -n "${renamed},\$p" "$folder/log" | grep -c 'getdents64([0-9]*<[^>]*/SPRITES>.* = 0$' || true)
echo "the sprite folder read $reads times after the save"
[ "$reads" -eq 0 ]
