#!/bin/sh
# A save enters its new file in the index of the sprite folder: a load that follows, of a file
# whose name the folder spells in neither upper nor lower case, is found in the index without the
# folder being read again.
# Usage: save_keeps_its_folder_index.sh BIN_FOLDER
set -eu
. "$(dirname "$0")/traced_session.sh"
demo_folder "$1"
# A 2 x 1 sprite of colours 1 and 2.
{
  printf ' 126 \r\n 16  1  513 '
  i=0
  while [ $i -lt 124 ]; do printf ' 0 '; i=$((i + 1)); done
} >"$folder/demo/SPRITES/Nave.Spr"
traced_session getdents64,rename,renameat,renameat2 'key S
type uno.spr
key enter enter enter enter enter
key L
type nave.spr
key enter
key esc'
[ -f SPRITES/UNO.SPR ] || { echo "the save wrote no SPRITES/UNO.SPR"; exit 1; }
renamed=$(grep -n 'rename.*SPRITES/UNO\.SPR.* = 0' "$folder/log" | head -n 1 | cut -d: -f1)
[ -n "$renamed" ] || { echo "no rename to SPRITES/UNO.SPR"; exit 1; }
# A read of the folder ends with a getdents64 that returns nothing.
reads=$(sed -n "${renamed},\$p" "$folder/log" | grep -c 'getdents64([0-9]*<[^>]*/SPRITES>.* = 0$' || true)
echo "the sprite folder read $reads times after the save"
[ "$reads" -eq 0 ]
