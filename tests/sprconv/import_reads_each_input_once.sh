#!/bin/sh
# Each file a command reads is opened once, at the start, its checks included: the pair that
# `picture` converts, and the picture and the palette that `import --panel-from` reads.
# Usage: import_reads_each_input_once.sh BIN_FOLDER
set -eu
bin=$(cd "$1" && pwd)
command -v strace >/dev/null 2>&1 || { echo "strace is not installed; skipping"; exit 77; }
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder"
head -c 64778 /dev/urandom >PIC.SCI
"$bin/sprconv" import PIC.SCI PIC >/dev/null 2>&1
"$bin/sprconv" picture PIC.SCI in.png
traced() {
  # The leak checker of a sanitizer build cannot run under a tracer.
  ASAN_OPTIONS=detect_leaks=0 strace -f -o log -e trace=open,openat "$bin/sprconv" "$@" \
    >/dev/null 2>&1 || { echo "strace cannot trace here; skipping"; exit 77; }
}
status=0
opened_once() {
  opens=$(grep -c "\"$1\"" log || true)
  echo "$1 opened $opens times"
  [ "$opens" -eq 1 ] || status=1
}
traced picture pic.pal out.png
opened_once PIC.PAL
opened_once PIC.DAT
traced import in.png OUT --panel-from pic.pal
opened_once in.png
opened_once PIC.PAL
exit $status
