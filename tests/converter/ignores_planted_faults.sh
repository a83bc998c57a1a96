#!/bin/sh
# The shipped converter takes nothing from SPRCUT_DOS_FAULT: with a fault named there, or a
# malformed one, it converts as without.
set -eu
pixra=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder"
head -c 64778 /dev/urandom > PIC.SCI
"$pixra" PIC.SCI >/dev/null
cp PIC.PAL expected.pal
cp PIC.DAT expected.dat
for fault in open:1:EACCES write:1:EIO malformed; do
  rm -f PIC.PAL PIC.DAT
  SPRCUT_DOS_FAULT=$fault "$pixra" PIC.SCI >/dev/null || { echo "$fault: exit $?"; exit 1; }
  cmp PIC.PAL expected.pal && cmp PIC.DAT expected.dat || { echo "$fault: other outputs"; exit 1; }
done
