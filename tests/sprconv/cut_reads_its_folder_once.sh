#!/bin/sh
# A cut resolves the names of its files against its output folder as it found it, with its own
# files since: once it has begun writing it never reads the folder again, however many files it
# writes.
# Usage: cut_reads_its_folder_once.sh BIN_FOLDER
set -eu
. "$(dirname "$0")/traced_cut.sh"
traced_cut "$1" openat,getdents64 --grid 32x40 --png --out CUTS/C
[ "$(ls CUTS | wc -l)" -eq 100 ] || { echo "the cut wrote $(ls CUTS | wc -l) files, not 100"; exit 1; }
# A read of the folder ends with a getdents64 that returns nothing.
reads=$(grep 'getdents64([0-9]*<[^>]*/CUTS>.* = 0$' log | wc -l)
first_file=$(grep -n 'openat(.*/\.~sprcut-.*O_CREAT' log | head -n 1 | cut -d: -f1)
reads_writing=$(sed -n "${first_file},\$p" log | grep 'getdents64([0-9]*<[^>]*/CUTS>.* = 0$' | wc -l)
echo "the output folder read $reads times, $reads_writing of them while writing the files"
[ "$reads_writing" -eq 0 ]
