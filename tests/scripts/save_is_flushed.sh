#!/bin/sh
# A save is durable: the new file's data are flushed before the rename that puts it in place,
# and its folder after it, so that a power cut leaves the old file or the new one.
# Usage: save_is_flushed.sh BIN_FOLDER
set -eu
. "$(dirname "$0")/traced_session.sh"
demo_folder "$1"
traced_session fsync,rename,renameat,renameat2 'key S
type corte.spr
key enter enter enter enter enter'
cat "$folder/log"
[ -f SPRITES/CORTE.SPR ] || { echo "the save wrote no SPRITES/CORTE.SPR"; exit 1; }
first_line() { grep -n "$1" "$folder/log" | head -n 1 | cut -d: -f1; }
data=$(first_line 'fsync([0-9]*<[^>]*/SPRITES/\.~sprcut-[0-9]*-[^>]*>) = 0')
renamed=$(first_line 'rename.*SPRITES/\.~sprcut-.*SPRITES/CORTE\.SPR.* = 0')
folder_flushed=$(first_line 'fsync([0-9]*<[^>]*/SPRITES>) = 0')
echo "data flushed at line ${data:-none}, renamed at ${renamed:-none}, folder flushed at ${folder_flushed:-none}"
[ -n "$data" ] && [ -n "$renamed" ] && [ -n "$folder_flushed" ] &&
  [ "$data" -lt "$renamed" ] && [ "$renamed" -lt "$folder_flushed" ]
