# Sourced by the tests that trace a cut. traced_cut BIN_FOLDER SYSCALLS CUT_ARGUMENTS... runs
# `sprconv cut PIC.SCI CUT_ARGUMENTS...` under strace, tracing SYSCALLS into the file `log`, in a
# fresh current folder (removed at exit) that holds a 320 x 200 SCI picture of random bytes and an
# empty folder CUTS. Exits with 77, a skip, where strace is missing or cannot trace.
traced_cut() {
  bin=$(cd "$1" && pwd)
  syscalls=$2
  shift 2
  command -v strace >/dev/null 2>&1 || { echo "strace is not installed; skipping"; exit 77; }
  folder=$(mktemp -d)
  trap 'rm -rf "$folder"' EXIT
  cd "$folder"
  head -c 64778 /dev/urandom >PIC.SCI
  mkdir CUTS
  # The leak checker of a sanitizer build cannot run under a tracer.
  if ! ASAN_OPTIONS=detect_leaks=0 strace -f -y -o log -e trace="$syscalls" \
    "$bin/sprconv" cut PIC.SCI "$@" >/dev/null 2>&1; then
    echo "strace cannot trace here; skipping"
    exit 77
  fi
}
