#!/bin/sh
# A cut's files are as durable as a single save, for one flush of the disk: all their data reach
# the disk before the first rename puts one in place, and the folder is flushed after the last.
# Usage: cut_is_flushed.sh BIN_FOLDER
set -eu
. "$(dirname "$0")/traced_cut.sh"
traced_cut "$1" fsync,fdatasync,syncfs,rename,renameat,renameat2 --grid 160x100 --png --out CUTS/C
cat log
[ "$(ls CUTS | wc -l)" -eq 8 ] || { echo "the cut wrote $(ls CUTS | wc -l) files, not 8"; exit 1; }
count() { grep -c "$1" log || true; }
lines() { grep -n "$1" log | cut -d: -f1; }
flushed=$(lines 'syncfs(.* = 0')
renamed=$(lines 'rename.*/\.~sprcut-.*CUTS/C00[1-4]\.\(SPR\|PNG\).* = 0')
folder_flushed=$(lines 'fsync([0-9]*<[^>]*/CUTS>) = 0')
echo "disk flushed at line ${flushed:-none}; renames at" $renamed "; folder flushed at ${folder_flushed:-none}"
[ "$(count 'syncfs(')" -eq 1 ] && [ "$(count 'fsync(')" -eq 1 ] && [ "$(count 'fdatasync(')" -eq 0 ] &&
  [ "$(echo "$renamed" | wc -l)" -eq 8 ] &&
  [ "$flushed" -lt "$(echo "$renamed" | head -n 1)" ] &&
  [ "$(echo "$renamed" | tail -n 1)" -lt "$folder_flushed" ]
