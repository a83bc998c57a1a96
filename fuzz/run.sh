#!/usr/bin/env bash
# Runs one fuzz target of the fuzz build on its seeds, with the flags of its .options file:
#   fuzz/run.sh TARGET SECONDS [libFuzzer flags...]
# Inputs that reach new code are kept in build-fuzz/fuzz/corpus/TARGET for the next run, and a
# finding is written to build-fuzz/fuzz/findings/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=$1
seconds=$2
shift 2
build=$root/build-fuzz
options=()
if [ -f "$root/fuzz/$target.options" ]; then read -ra options <"$root/fuzz/$target.options"; fi
corpus=$build/fuzz/corpus/$target
findings=$build/fuzz/findings
mkdir -p "$corpus" "$findings" "$build/fuzz/seeds/$target"
# The targets that hand their input over as a file write it to memory where there is a tmpfs.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
exec "$build/bin/$target" "${options[@]}" -max_total_time="$seconds" -rss_limit_mb=2048 \
  -artifact_prefix="$findings/$target-" "$@" "$corpus" "$build/fuzz/seeds/$target"
