#!/usr/bin/env bash
# Fails when a file in src/ includes a header of a layer it may not use, or when a file outside
# the window front end and sprconv's picture module includes SDL; prints the allowed graph on
# failure.
set -euo pipefail
cd "$(dirname "$0")/.."

# The layers from the bottom up, each with what it may include (itself first). An entry with a
# file name allows that header alone. The page's front end runs the converter in process, so it
# is a layer of its own above both programs.
layers=(platform services formats cutter converter sprconv frontend frontend/web)
declare -A allowed=(
  [platform]="platform"
  [services]="services platform"
  [formats]="formats services platform"
  [cutter]="cutter formats services platform"
  [converter]="converter formats/picture_layouts.h platform"
  [sprconv]="sprconv formats services platform"
  [frontend]="frontend cutter formats services platform"
  [frontend/web]="frontend cutter converter formats services platform"
)

failures=0
fail() {
  echo "$1" >&2
  failures=$((failures + 1))
}

for folder in src/*/; do
  layer=$(basename "$folder")
  [ -n "${allowed[$layer]+set}" ] || fail "src/$layer is not a known layer"
done

while IFS= read -r line; do
  file=${line%%:*}
  header=$(sed -E 's/.*#include *"([^"]+)".*/\1/' <<<"$line")
  layer=$(cut -d/ -f2 <<<"$file")
  case "$file" in src/frontend/web/*) layer=frontend/web ;; esac
  [ -n "${allowed[$layer]+set}" ] || continue
  ok=false
  for entry in ${allowed[$layer]}; do
    if [ "$header" = "$entry" ] || [ "${header%%/*}" = "$entry" ]; then ok=true; fi
  done
  $ok || fail "$file includes \"$header\", which layer $layer may not use"
done < <(grep -rnE '^#include *"' src --include='*.cpp' --include='*.h')

while IFS= read -r file; do
  case "$file" in
    src/frontend/sdl/* | tests/window/* | src/sprconv/picture_library_module.cpp) ;;
    *) fail "$file includes SDL, which only the window front end and sprconv's picture module may use" ;;
  esac
done < <(grep -rlE '#include *[<"]SDL' src tests tools bench fuzz || true)

if [ "$failures" -gt 0 ]; then
  echo "The layers, from the bottom up, and what each may include:" >&2
  for layer in "${layers[@]}"; do echo "  $layer: ${allowed[$layer]}" >&2; done
  echo "SDL: src/frontend/sdl/, tests/window/ and src/sprconv/picture_library_module.cpp only." >&2
  exit 1
fi
echo "layers: every include is allowed"
