#!/bin/sh
# Runs every benchmark of the cutter and the converter and prints one table, the goals beside
# the figures. Usage: run_all.sh [BUILD_FOLDER]   (a release build: cmake --preset release)
# Needs jq to read the micro-benchmarks' figures.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
bin="$build/bin"
for program in cutter_bench screen_bench files_bench sprcut pixra sprconv make_demo; do
  [ -x "$bin/$program" ] || { echo "run_all.sh: $bin/$program is missing; build it first" >&2; exit 2; }
done
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

# --- micro-benchmarks: nanoseconds per iteration, by name
"$bin/cutter_bench" --benchmark_format=json >"$folder/cutter.json" 2>/dev/null
"$bin/screen_bench" --benchmark_format=json >"$folder/screen.json" 2>/dev/null
"$bin/files_bench" --benchmark_format=json >"$folder/files.json" 2>/dev/null
ns() {
  jq -r --arg name "$2" '.benchmarks[] | select(.name == $name) | .real_time' "$folder/$1.json"
}
# A time in nanoseconds as text: nanoseconds below one microsecond, else microseconds.
duration() { awk "BEGIN { if ($1 < 1000) printf \"%.1f ns\", $1; else printf \"%.1f us\", $1 / 1000 }"; }

# --- whole programs, in a demo installation
"$bin/make_demo" "$folder/demo" >/dev/null
sprcut=$(cd "$bin" && pwd)/sprcut
cd "$folder/demo"
now_ns() { date +%s%N; }

# Start-up to the first menu frame: the script is used up at the menu's first idle moment.
: >"$folder/empty.script"
runs=200
start=$(now_ns)
i=0
while [ "$i" -lt "$runs" ]; do
  "$sprcut" --headless --script "$folder/empty.script" >/dev/null 2>&1 || true
  i=$((i + 1))
done
startup_ns=$(( ($(now_ns) - start) / runs ))

# 100 000 arrow keys in the workspace, right and left in turn so that every key moves the
# frame, each taken in the pass after the idle moment that brought it. The same script without
# the arrows gives the time to subtract.
printf 'key comma\ntype bosque.pal\nkey enter\ntype bosque.dat\nkey enter\n' >"$folder/menu.script"
cp "$folder/menu.script" "$folder/arrows.script"
awk 'BEGIN { for (i = 0; i < 50000; i++) print "key right left" }' >>"$folder/arrows.script"
best_run() {  # the fastest of three runs of a script, in nanoseconds
  best=0
  for _ in 1 2 3; do
    start=$(now_ns)
    "$sprcut" --headless --script "$1" >/dev/null 2>&1 || true
    took=$(( $(now_ns) - start ))
    if [ "$best" -eq 0 ] || [ "$took" -lt "$best" ]; then best=$took; fi
  done
  echo "$best"
}
menu_ns=$(best_run "$folder/menu.script")
arrows_ns=$(best_run "$folder/arrows.script")
keys_per_second=$(awk "BEGIN { printf \"%.0f\", 100000 / (($arrows_ns - $menu_ns) / 1e9) }")
cd - >/dev/null

# --- the converter against cp of the same bytes: the middle of three ratios, since each run
# times the two programs one after the other and the load of the machine may change between.
ratio=$(for _ in 1 2 3; do
  sh "$here/pixra_vs_cp.sh" "$bin/pixra" 300 | sed -n 's/^pixra\/cp ratio: //p'
done | sort -n | sed -n 2p)

# --- the converter's first conversion of a picture typed in another case, in a folder of
# 100 000 other files and in an empty one
pixra_big_ns=$(sh "$here/pixra_in_big_folder.sh" "$bin/pixra" 100000)
pixra_small_ns=$(sh "$here/pixra_in_big_folder.sh" "$bin/pixra" 0)

# --- sprconv beside pixra and ImageMagick, on the real files that live beside the project
real=${SPRCUT_REALDATA_DIR:-$here/../../shared/realdata}
if [ -d "$real" ]; then
  sh "$here/sprconv_bench.sh" "$bin" "$real" >"$folder/sprconv.txt" 2>&1 || true
fi
sprconv_figure() { sed -n "s/^$1: //p" "$folder/sprconv.txt" 2>/dev/null || true; }
true_colour_us=$(sprconv_figure "import true colour")
pcx_ratio=$(awk "BEGIN { a = \"$(sprconv_figure "import pcx")\"; b = \"$(sprconv_figure pixra)\";
  if (a != \"\" && b != \"\") printf \"%.2f\", a / b }")
cut_us=$(sprconv_figure cut)
convert_us=$(sprconv_figure "convert crop")
mse_ours=$(sprconv_figure "mse ours")
mse_theirs=$(sprconv_figure "mse imagemagick")

# --- the idle window (a build with the window, Xvfb and xdotool): its script prints one share
# of a core for the picture menu and one for the workspace.
idle_share() {
  sed -n "s/^$1: idle processor use over 10 s: \([0-9.]*\)%.*/\1/p" "$folder/window.txt"
}
if [ -f "$here/window_idle.sh" ]; then
  bash "$here/window_idle.sh" "$bin" >"$folder/window.txt" 2>&1 || true
fi
menu_share=$(idle_share "picture menu" 2>/dev/null || true)
workspace_share=$(idle_share "workspace" 2>/dev/null || true)

# --- the page in headless chromium (./build.sh web builds its site)
site="$here/../build-web/site"
if [ -f "$site/sprcut.wasm" ] && command -v chromium >/dev/null; then
  node "$here/page_timing.mjs" "$site" >"$folder/page.txt" 2>&1 || true
fi
page_figure() { sed -n "s/^$1: //p" "$folder/page.txt" 2>/dev/null || true; }
page_size=$(page_figure "page size" | awk '{ printf "%d / %d kB", $2 / 1024, $4 / 1024 }')
page_load=$(page_figure "page load to first menu frame" | awk '{ print $1 }')
page_key=$(page_figure "key press to changed canvas" | awk '{ print $1 }')
page_idle=$(page_figure "idle page share of a core" | tr -d '%,' | awk '{ print $1 "% / " $3 "%" }')

pass_ns=$(ns cutter BM_WorkspacePassIdle)
met() { awk "BEGIN { print ($1) ? \"yes\" : \"NO\" }"; }
# The ratio of two micro-benchmarks of one file, to two places.
ratio_of() { awk "BEGIN { printf \"%.2f\", $(ns "$1" "$2") / $(ns "$1" "$3") }"; }
row() { printf '| %-40s | %-12s | %-10s | %-4s |\n' "$1" "$2" "$3" "$4"; }
echo "machine: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
row "figure" "measured" "goal" "met"
row "----------------------------------------" "------------" "----------" "----"
row "workspace pass, no key" "$(duration "$pass_ns")" "< 10 us" "$(met "$pass_ns < 10000")"
row "workspace pass, frame moved" "$(duration "$(ns cutter BM_WorkspacePassMoving)")" "" ""
# Each iteration of the editor's benchmark is 100 passes.
row "line editor pass" "$(duration "$(awk "BEGIN { print $(ns cutter BM_EditLinePass) / 100 }")")" "" ""
row "Locate" "$(duration "$(ns screen BM_Locate)")" "" ""
row "PrintText of 13 characters" "$(duration "$(ns screen BM_PrintShortText)")" "" ""
row "PollKey, key waiting" "$(duration "$(ns screen BM_PollKeyWaiting)")" "" ""
row "PollKey, empty" "$(duration "$(ns screen BM_PollKeyEmpty)")" "" ""
row "CaptureBlock + PasteBlock of preview" "$(duration "$(ns screen BM_CaptureAndPastePreview)")" "" ""
row "save a 1044-value sprite file, flushed" "$(duration "$(ns cutter BM_WriteSpriteFile/real_time)")" "" ""
row "the same written in place to /dev/null" "$(duration "$(ns cutter BM_WriteSpriteFileInPlace)")" "" ""
row "read a 1044-value sprite file" "$(duration "$(ns cutter BM_ReadSpriteFile)")" "" ""
# The only reading without a bound is a run of blanks between values: 2 GB of them must be read
# within a few seconds.
blanks_gb_per_s=$(jq -r '.benchmarks[] | select(.name == "BM_ReadThroughBlanks") | .bytes_per_second / 1e9' \
  "$folder/cutter.json")
row "reading through blanks, GB a second" "$(printf '%.2f' "$blanks_gb_per_s")" ">= 0.5" \
  "$(met "$blanks_gb_per_s >= 0.5")"
row "start-up to menu, in process" "$(duration "$(ns cutter BM_StartUpToMenu)")" "" ""
row "start-up to menu, whole program" "$(duration "$startup_ns")" "< 5000 us" \
  "$(met "$startup_ns < 5000000")"
row "headless arrow keys a second" "$keys_per_second" "" ""
row "pixra / cp of the same bytes" "$ratio" "<= 1.10" "$(met "$ratio <= 1.10")"
# Names in a folder of 100 000 files, from inside it; a missing name may cost one exact lookup
# and the two other spellings.
row "open, exact case, 100 000 files" "$(duration "$(ns files BM_OpenExactCase)")" "" ""
other_ratio=$(ratio_of files BM_OpenOtherCase BM_OpenExactCase)
row "open, other case / exact case" "$other_ratio" "<= 1.50" "$(met "$other_ratio <= 1.5")"
mixed_ratio=$(ratio_of files BM_OpenMixedCase BM_OpenExactCase)
row "open, mixed case / exact case" "$mixed_ratio" "<= 1.50" "$(met "$mixed_ratio <= 1.5")"
missing_ratio=$(ratio_of files BM_LookupMissingName BM_LookupExactCase)
row "lookup, missing name / exact case" "$missing_ratio" "<= 3.00" "$(met "$missing_ratio <= 3")"
row "pixra conversion, 100 000 files" "$(duration "$pixra_big_ns")" "" ""
row "pixra conversion, empty folder" "$(duration "$pixra_small_ns")" "" ""
if [ -n "$true_colour_us" ]; then
  row "sprconv import, 640 x 480 true colour" "$(duration "$((true_colour_us * 1000))")" \
    "< 60000 us" "$(met "$true_colour_us < 60000")"
  row "sprconv import of a PCX / pixra of an SCI" "$pcx_ratio" "<= 2.00" "$(met "$pcx_ratio <= 2")"
  row "sprconv cut 16x16 --png / convert -crop" "$(duration "$((cut_us * 1000))") / $(duration \
    "$((convert_us * 1000))")" "faster" "$(met "$cut_us < $convert_us")"
  row "colour error (MSE), sprconv / ImageMagick" "$mse_ours / $mse_theirs" "<=" \
    "$(met "$mse_ours <= $mse_theirs")"
else
  row "sprconv figures" "not measured" "" ""
fi
window_row() {
  if [ -n "$2" ]; then
    row "idle window in the $1, core share" "$2%" "< 3%" "$(met "$2 < 3")"
  else
    row "idle window in the $1, core share" "not measured" "< 3%" ""
  fi
}
window_row "menu" "$menu_share"
window_row "workspace" "$workspace_share"
if [ -n "$page_load" ]; then
  row "page .wasm / .js" "$page_size" "" ""
  row "page load to first menu frame (chromium)" "$page_load ms" "" ""
  row "key press to changed canvas (page)" "$page_key ms" "< 16.7 ms" "$(met "$page_key < 16.7")"
  row "idle page menu / workspace, core share" "$page_idle" "< 3%" \
    "$(met "$(echo "$page_idle" | tr -d '%' | awk '{ print ($1 < 3 && $3 < 3) }')")"
else
  row "the page" "not measured" "" ""
fi
