#!/usr/bin/env bash
# Remakes the pictures at the top of the README, docs/menu.png and docs/workspace.png: the
# headless cutter of a build folder opens a sample picture of a fresh demo installation, and each
# shot is kept at twice its size.
#   tools/make_screenshots.sh [BUILD_FOLDER]    (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(realpath "${1:-build}/bin")
docs=$(pwd)/docs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bin/make_demo" "$work"
cat >"$work/script" <<'STEPS'
shot menu.png
type NAVE.SCI
key enter
shot workspace.png
STEPS

status=0
(cd "$work" && "$bin/sprcut" --headless --script script) || status=$?
# A run whose script is used up ends with 3.
if [ "$status" -ne 3 ]; then
  echo "sprcut ended with status $status" >&2
  exit 1
fi
mkdir -p "$docs"
for shot in menu workspace; do
  convert "$work/$shot.png" -scale 200% -strip "$docs/$shot.png"
done
