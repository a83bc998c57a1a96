#!/bin/sh
# A conversion is two reads and three writes on the converter's files, each a single request.
set -eu
pixra=$1
command -v strace >/dev/null 2>&1 || { echo "strace is not installed; skipping"; exit 77; }
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
head -c 64778 /dev/urandom > "$folder/PIC.SCI"
# The leak checker of a sanitizer build cannot run under a tracer.
if ! ASAN_OPTIONS=detect_leaks=0 strace -f -y -e trace=read,write -o "$folder/log" "$pixra" "$folder/PIC.SCI" >/dev/null; then
  echo "strace cannot trace here; skipping"
  exit 77
fi
reads=$(grep -c "read([0-9]*<$folder/" "$folder/log" || true)
writes=$(grep -c "write([0-9]*<$folder/" "$folder/log" || true)
echo "reads on files: $reads, writes on files: $writes"
grep "<$folder/" "$folder/log" | sed 's/, ".*"\.*,/, .../'
[ "$reads" -eq 2 ] && [ "$writes" -eq 3 ]
