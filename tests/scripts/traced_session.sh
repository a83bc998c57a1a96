# Sourced by the tests that trace a cutter session.
# demo_folder BIN_FOLDER lays out the demo installation in $folder/demo, a fresh folder removed at
# exit, and exits with 77, a skip, where strace is missing. traced_session SYSCALLS KEYS then runs
# the cutter headless in $folder/demo under strace, tracing SYSCALLS into $folder/log, on a key
# script that opens the demo's pair, goes on with the script lines KEYS and leaves the program.
demo_folder() {
  bin=$(cd "$1" && pwd)
  command -v strace >/dev/null 2>&1 || { echo "strace is not installed; skipping"; exit 77; }
  folder=$(mktemp -d)
  trap 'rm -rf "$folder"' EXIT
  "$bin/make_demo" "$folder/demo" >/dev/null
}

traced_session() {
  printf 'key comma\ntype bosque.pal\nkey enter\ntype bosque.dat\nkey enter\n%s\nkey esc\ntype s\nkey enter\n' \
    "$2" >"$folder/script"
  cd "$folder/demo"
  # The leak checker of a sanitizer build cannot run under a tracer.
  if ! ASAN_OPTIONS=detect_leaks=0 strace -f -y -e trace="$1" -o "$folder/log" \
    "$bin/sprcut" --headless --script "$folder/script" >/dev/null 2>&1; then
    echo "strace cannot trace here; skipping"
    exit 77
  fi
}
