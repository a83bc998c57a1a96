#!/bin/sh
# Times pixra's first conversion of a picture whose name is typed in upper case and stored in
# lower case, in a folder that also holds FILES other files: the best of RUNS runs, in
# nanoseconds. Usage: pixra_in_big_folder.sh PIXRA FILES [RUNS]
set -eu
pixra=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
files=$2
runs=${3:-5}
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder"
if [ "$files" -gt 0 ]; then seq -f 'p%07g.sci' 1 "$files" | xargs touch; fi
head -c 64778 /dev/urandom >nave.sci
best=0
for _ in $(seq "$runs"); do
  rm -f NAVE.PAL NAVE.DAT
  start=$(date +%s%N)
  "$pixra" NAVE.SCI >/dev/null
  took=$(($(date +%s%N) - start))
  if [ "$best" -eq 0 ] || [ "$took" -lt "$best" ]; then best=$took; fi
done
echo "$best"
