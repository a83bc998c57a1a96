#!/bin/sh
# sprconv's cut of a sheet into 480 files (240 sprites and their pictures) beside a plain C
# program that writes as many PNG files with libpng (png_cut_floor), both with every file and
# its folder on the disk before they end; then four cuts at once against four in turn, for both.
# Prints one "name: value" line a figure (times in nanoseconds, the median of RUNS runs), and the
# system calls a file of each when strace is there.
# Usage: cut_files_bench.sh BIN_FOLDER REAL_FILES_FOLDER [RUNS]   (a release build)
set -eu
bin=$(cd "$1" && pwd)
real=$(cd "$2" && pwd)
runs=${3:-20}
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder"
[ -f "$real/tecnoballz_all_sprites.png" ] || { echo "cut_files_bench.sh: no sheet" >&2; exit 2; }
"$bin/sprconv" import "$real/tecnoballz_all_sprites.png" SHEET 2>/dev/null
"$bin/sprconv" picture SHEET.DAT sheet.png

# The command line of one cut of each kind into a fresh folder of its own (named after the shell
# that runs it, and left until the end, so that no removal is timed); $1 tells four apart.
ours() { echo "mkdir o\$\$${1:-} && '$bin/sprconv' cut sheet.png --grid 16x16 --png --out o\$\$${1:-}/C"; }
plain() { echo "mkdir p\$\$${1:-} && '$bin/png_cut_floor' sheet.png 16 p\$\$${1:-}/C ${2:-syncfs}"; }
# Four cuts of a kind in turn, and at once.
in_turn() { echo "$($1 1) && $($1 2) && $($1 3) && $($1 4)"; }
at_once() { echo "($($1 1)) & ($($1 2)) & ($($1 3)) & ($($1 4)) & wait"; }

"$bin/spawn_time" "$runs" sh -c "$(ours)" -- sh -c "$(plain)" -- sh -c "$(plain "" fsync)" -- \
  sh -c "$(plain "" none)" >one.txt
"$bin/spawn_time" "$runs" sh -c "$(in_turn ours)" -- sh -c "$(at_once ours)" -- \
  sh -c "$(in_turn plain)" -- sh -c "$(at_once plain)" >four.txt
line() { sed -n "$1p" "$2" | cut -d' ' -f1; }
echo "files a cut: $(ls "$(ls -d o* | head -1)" | wc -l) and $(ls "$(ls -d p* | head -1)" | wc -l)"
echo "sprconv cut: $(line 1 one.txt)"
echo "plain, one syncfs: $(line 2 one.txt)"
echo "plain, fsync each file: $(line 3 one.txt)"
echo "plain, no flush: $(line 4 one.txt)"
echo "sprconv four in turn: $(line 1 four.txt)"
echo "sprconv four at once: $(line 2 four.txt)"
echo "plain four in turn: $(line 3 four.txt)"
echo "plain four at once: $(line 4 four.txt)"

if command -v strace >/dev/null; then
  mkdir out0
  strace -f -c -o ours.txt "$bin/sprconv" cut sheet.png --grid 16x16 --png --out out0/C >/dev/null
  mkdir out1
  strace -f -c -o plain.txt "$bin/png_cut_floor" sheet.png 16 out1/C syncfs
  echo "sprconv system calls a file: $(awk '/total/ { printf "%.1f", $(NF-2) / 480 }' ours.txt)"
  echo "plain system calls a file: $(awk '/total/ { printf "%.1f", $(NF-2) / 480 }' plain.txt)"
fi
