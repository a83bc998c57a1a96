#!/bin/sh
# Times the converter on a 64778-byte picture against cp of the same bytes, as one ratio.
# Usage: pixra_vs_cp.sh [PIXRA] [REPETITIONS]   (a release build gives the meaningful figure)
set -eu
pixra=${1:-build/bin/pixra}
repetitions=${2:-500}
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
head -c 64778 /dev/urandom > "$folder/PIC.SCI"

# Nanoseconds that `repetitions` runs of the command take.
time_runs() {
  start=$(date +%s%N)
  i=0
  while [ "$i" -lt "$repetitions" ]; do
    "$@" >/dev/null
    i=$((i + 1))
  done
  end=$(date +%s%N)
  echo $((end - start))
}

pixra_ns=$(time_runs "$pixra" "$folder/PIC.SCI")
cp_ns=$(time_runs cp "$folder/PIC.SCI" "$folder/COPY.SCI")
echo "pixra: $((pixra_ns / repetitions / 1000)) us a run, cp: $((cp_ns / repetitions / 1000)) us a run"
echo "pixra/cp ratio: $(awk "BEGIN { printf \"%.2f\", $pixra_ns / $cp_ns }")"
