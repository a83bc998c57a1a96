#!/bin/sh
# Runs every benchmark of the cutter and the converter and prints one table: each figure beside
# what it is measured against (a peer program, a floor, or the same run without the work) and
# its goal. Usage: run_all.sh [BUILD_FOLDER]   (a release build: cmake --preset release)
# Needs jq to read the micro-benchmarks' figures; the idle window needs Xvfb and xdotool.
#
# Each row, or each few rows that share one measurement, is a function named row_SOMETHING that
# measures and then prints with `row`; the list `rows` at the bottom gives their order. To add a
# row, write its function and put its name in the list.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
bin=$(cd "$build/bin" && pwd)
for program in cutter_bench screen_bench files_bench sprcut pixra sprconv make_demo spawn_time \
  startup_floor png_cut_floor; do
  [ -x "$bin/$program" ] || { echo "run_all.sh: $bin/$program is missing; build it first" >&2; exit 2; }
done
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

# The page in headless chromium (./build.sh web builds its site).
row_page() {
  site="$here/../build-web/site"
  if [ -f "$site/sprcut.wasm" ] && command -v chromium >/dev/null; then
    node "$here/page_timing.mjs" "$site" >"$folder/page.txt" 2>&1 || true
  fi
  page_figure() { sed -n "s/^$1: //p" "$folder/page.txt" 2>/dev/null || true; }
  page_load=$(page_figure "page load to first menu frame" | awk '{ print $1 }')
  if [ -z "$page_load" ]; then
    row "the page" "not measured" "" "" ""
    return
  fi
  page_size=$(page_figure "page size" | awk '{ printf "%d / %d kB", $2 / 1024, $4 / 1024 }')
  page_key=$(page_figure "key press to changed canvas" | awk '{ print $1 }')
  page_idle=$(page_figure "idle page share of a core" | tr -d '%,' | awk '{ print $1 "% / " $3 "%" }')
  row "page .wasm / .js" "$page_size" "" "" ""
  row "page load to first menu frame (chromium)" "$page_load ms" "" "" ""
  row "key press to changed canvas (page)" "$page_key ms" "one frame at 60 Hz" "< 16.7 ms" \
    "$(met "$page_key < 16.7")"
  row "idle page menu / workspace, core share" "$page_idle" "one core" "< 3%" \
    "$(met "$(echo "$page_idle" | tr -d '%' | awk '{ print ($1 < 3 && $3 < 3) }')")"
}

# --- the table's format
# row FIGURE MEASURED AGAINST GOAL MET
row() { printf '| %-44s | %-16s | %-34s | %-16s | %-4s |\n' "$1" "$2" "$3" "$4" "$5"; }
# met CONDITION: "yes" or "NO", by awk's arithmetic.
met() { awk "BEGIN { print ($1) ? \"yes\" : \"NO\" }"; }
# A time in nanoseconds as text, in the unit that suits it.
duration() {
  awk "BEGIN { t = $1; if (t < 1000) printf \"%.1f ns\", t; else if (t < 1e6) printf \"%.1f us\", t / 1e3;
               else printf \"%.2f ms\", t / 1e6 }"
}
ratio() { awk "BEGIN { printf \"%.2f\", $1 / $2 }"; }

# --- shared set-up: the micro-benchmarks' figures, a demo installation, key scripts
"$bin/cutter_bench" --benchmark_format=json >"$folder/cutter.json" 2>/dev/null
"$bin/screen_bench" --benchmark_format=json >"$folder/screen.json" 2>/dev/null
"$bin/files_bench" --benchmark_format=json >"$folder/files.json" 2>/dev/null
# ns FILE NAME: nanoseconds per iteration of one micro-benchmark.
ns() {
  jq -r --arg name "$2" '.benchmarks[] | select(.name == $name) | .real_time' "$folder/$1.json"
}
"$bin/make_demo" "$folder/demo" >/dev/null
demo="$folder/demo"

# The empty script is used up at the menu's first idle moment, its first frame. menu.script
# opens the workspace on a picture; menuN.script adds N arrow keys to it, right and left in turn
# so that every key moves the frame, each taken in the pass after the idle moment that brought
# it. leave.script leaves the program from the menu (Escape, then Escape in the leave prompt) and
# leaveN.script has N more keys after that, which only the check before the run reads.
: >"$folder/empty.script"
printf 'key comma\ntype bosque.pal\nkey enter\ntype bosque.dat\nkey enter\n' >"$folder/menu.script"
printf 'key esc\nkey esc\n' >"$folder/leave.script"
for keys in 1000 100000 1000000; do
  for start in menu leave; do
    cp "$folder/$start.script" "$folder/$start$keys.script"
    awk -v lines=$((keys / 2)) 'BEGIN { for (i = 0; i < lines; i++) print "key right left" }' \
      >>"$folder/$start$keys.script"
  done
done
# spawn RUNS COMMAND [ARGS...] [-- COMMAND [ARGS...]]...: one line "median_ns peak_kib" per
# command, run in turns in the demo installation.
spawn() { (cd "$demo" && "$bin/spawn_time" "$@"); }
# headless RUNS SCRIPT...: spawn's lines for headless runs of these scripts.
headless() {
  runs=$1
  shift
  for script in "$@"; do
    shift
    set -- "$@" "$bin/sprcut" --headless --script "$folder/$script.script" --
  done
  spawn "$runs" "$@"
}
# field LINE COLUMN: one figure of spawn's lines on standard input.
field() { sed -n "$1p" | cut -d' ' -f"$2"; }
# The ratio of two micro-benchmarks of one file.
ratio_of() { ratio "$(ns "$1" "$2")" "$(ns "$1" "$3")"; }

# --- the rows
row_micro() {
  pass_ns=$(ns cutter BM_WorkspacePassIdle)
  row "workspace pass, no key" "$(duration "$pass_ns")" "" "< 10 us" "$(met "$pass_ns < 10000")"
  row "workspace pass, frame moved" "$(duration "$(ns cutter BM_WorkspacePassMoving)")" "" "" ""
  # Each iteration of the editor's benchmark is 100 passes.
  row "line editor pass" "$(duration "$(awk "BEGIN { print $(ns cutter BM_EditLinePass) / 100 }")")" \
    "" "" ""
  row "Locate" "$(duration "$(ns screen BM_Locate)")" "" "" ""
  row "PrintText of 13 characters" "$(duration "$(ns screen BM_PrintShortText)")" "" "" ""
  row "PollKey, key waiting" "$(duration "$(ns screen BM_PollKeyWaiting)")" "" "" ""
  row "PollKey, empty" "$(duration "$(ns screen BM_PollKeyEmpty)")" "" "" ""
  row "CaptureBlock + PasteBlock of preview" "$(duration "$(ns screen BM_CaptureAndPastePreview)")" \
    "" "" ""
  row "save a 1044-value sprite file, flushed" "$(duration "$(ns cutter BM_WriteSpriteFile/real_time)")" \
    "in place to /dev/null: $(duration "$(ns cutter BM_WriteSpriteFileInPlace)")" "" ""
  row "read a 1044-value sprite file" "$(duration "$(ns cutter BM_ReadSpriteFile)")" "" "" ""
  # The only reading without a bound is a run of blanks between values: 2 GB of them must be
  # read within a few seconds.
  blanks_gb_per_s=$(jq -r '.benchmarks[] | select(.name == "BM_ReadThroughBlanks") |
    .bytes_per_second / 1e9' "$folder/cutter.json")
  row "reading through blanks, GB a second" "$(printf '%.2f' "$blanks_gb_per_s")" "" ">= 0.5" \
    "$(met "$blanks_gb_per_s >= 0.5")"
  row "start-up to menu, in process" "$(duration "$(ns cutter BM_StartUpToMenu)")" "" "" ""
}

# Start-up to the first menu frame against a C program that reads the same four resource files
# and ends, in turns in one run.
row_startup() {
  spawn 300 "$bin/startup_floor" ruta.inf DATA/icono.dat DATA/princi.pal DATA/pixr.dat -- \
    "$bin/sprcut" --headless --script "$folder/empty.script" >"$folder/startup.txt"
  floor_ns=$(field 1 1 <"$folder/startup.txt")
  startup_ns=$(field 2 1 <"$folder/startup.txt")
  row "start-up to menu, whole program" "$(duration "$startup_ns")" "" "< 5 ms" \
    "$(met "$startup_ns < 5000000")"
  row "start-up to menu / C floor" "$(ratio "$startup_ns" "$floor_ns")x" \
    "C floor: $(duration "$floor_ns")" "<= 1.8x" "$(met "$startup_ns <= 1.8 * $floor_ns")"
}

# A headless run's peak memory does not grow with its script: scripts of 10^3, 10^5 and 10^6
# keys against the empty script. The runs of the two longer ones time the arrow keys too.
row_script_memory() {
  headless 3 empty menu menu1000 menu100000 >"$folder/memory.txt"
  headless 1 menu1000000 >>"$folder/memory.txt"
  empty_kib=$(field 1 2 <"$folder/memory.txt")
  line=3
  for keys in "10^3" "10^5" "10^6"; do
    kib=$(field "$line" 2 <"$folder/memory.txt")
    row "peak memory, script of $keys keys" "$(printf '%+d KiB' $((kib - empty_kib)))" \
      "empty script: $empty_kib KiB" "< +1024 KiB" "$(met "$kib - $empty_kib < 1024")"
    line=$((line + 1))
  done
  menu_ns=$(field 2 1 <"$folder/memory.txt")
  keys_ns=$(field 5 1 <"$folder/memory.txt")
  row "headless arrow keys a second" \
    "$(awk "BEGIN { printf \"%.0f\", 1e6 / (($keys_ns - $menu_ns) / 1e9) }")" "" "" ""
}

# What the check of a whole script before the run costs: a run that leaves the program at once,
# with and without 10^6 keys after the leaving ones.
row_script_check() {
  headless 5 leave leave1000000 >"$folder/check.txt"
  leave_ns=$(field 1 1 <"$folder/check.txt")
  check_ns=$(( $(field 2 1 <"$folder/check.txt") - leave_ns ))
  row "check of a script of 10^6 keys" "$(duration "$check_ns")" \
    "run without them: $(duration "$leave_ns")" "" ""
}

# The converter against cp of the same bytes: a picture's conversion and its copy, in turns.
row_pixra() {
  head -c 64778 /dev/urandom >"$folder/PIC.SCI"
  (cd "$folder" && "$bin/spawn_time" 300 "$bin/pixra" PIC.SCI -- cp PIC.SCI COPY.SCI) \
    >"$folder/pixra.txt"
  pixra_ns=$(field 1 1 <"$folder/pixra.txt")
  cp_ns=$(field 2 1 <"$folder/pixra.txt")
  pixra_ratio=$(ratio "$pixra_ns" "$cp_ns")
  row "pixra / cp of the same 64778 bytes" "$pixra_ratio ($(duration "$pixra_ns"))" \
    "cp: $(duration "$cp_ns")" "<= 1.10" "$(met "$pixra_ratio <= 1.10")"
}

# Names in a folder of 100 000 files, from inside it; a missing name may cost one exact lookup
# and the two other spellings.
row_lookup() {
  exact_ns=$(ns files BM_OpenExactCase)
  row "open, exact case, 100 000 files" "$(duration "$exact_ns")" "" "" ""
  for spelling in other mixed; do
    case $spelling in
      other) benchmark=BM_OpenOtherCase ;;
      *) benchmark=BM_OpenMixedCase ;;
    esac
    open_ratio=$(ratio_of files "$benchmark" BM_OpenExactCase)
    row "open, $spelling case / exact case" "$open_ratio" "exact: $(duration "$exact_ns")" \
      "<= 1.50" "$(met "$open_ratio <= 1.5")"
  done
  missing_ratio=$(ratio_of files BM_LookupMissingName BM_LookupExactCase)
  row "lookup, missing name / exact case" "$missing_ratio" \
    "exact: $(duration "$(ns files BM_LookupExactCase)")" "<= 3.00" "$(met "$missing_ratio <= 3")"
}

# The converter's first conversion of a picture typed in another case, in a folder of 100 000
# other files against an empty one.
row_pixra_big_folder() {
  big_ns=$(sh "$here/pixra_in_big_folder.sh" "$bin/pixra" 100000)
  small_ns=$(sh "$here/pixra_in_big_folder.sh" "$bin/pixra" 0)
  row "pixra conversion, 100 000 files" "$(duration "$big_ns")" \
    "empty folder: $(duration "$small_ns")" "" ""
}

# real_files_bench SCRIPT NAME: runs a benchmark script of bench/ on the real files that live
# beside the project, its figures into $folder/NAME.txt; figure_of NAME LABEL: one of them.
real_files_bench() {
  real=${SPRCUT_REALDATA_DIR:-$here/../../shared/realdata}
  if [ -d "$real" ]; then
    sh "$here/$1" "$bin" "$real" >"$folder/$2.txt" 2>&1 || true
  fi
}
figure_of() { sed -n "s/^$2: //p" "$folder/$1.txt" 2>/dev/null || true; }

# sprconv beside pixra and ImageMagick.
row_sprconv() {
  real_files_bench sprconv_bench.sh sprconv
  sprconv_figure() { figure_of sprconv "$1"; }
  true_colour_us=$(sprconv_figure "import true colour")
  if [ -z "$true_colour_us" ]; then
    row "sprconv figures" "not measured" "" "" ""
    return
  fi
  pixra_us=$(sprconv_figure pixra)
  pcx_us=$(sprconv_figure "import pcx")
  cut_us=$(sprconv_figure cut)
  convert_us=$(sprconv_figure "convert crop")
  mse_ours=$(sprconv_figure "mse ours")
  mse_theirs=$(sprconv_figure "mse imagemagick")
  row "sprconv import, 640 x 480 true colour" "$(duration "$((true_colour_us * 1000))")" "" \
    "< 60 ms" "$(met "$true_colour_us < 60000")"
  pcx_ratio=$(ratio "$pcx_us" "$pixra_us")
  row "sprconv import of a PCX / pixra of an SCI" "$pcx_ratio" \
    "pixra: $(duration "$((pixra_us * 1000))")" "<= 2.00" "$(met "$pcx_ratio <= 2")"
  same_png_us=$(sprconv_figure "import png of pixra's picture")
  same_pcx_us=$(sprconv_figure "import pcx of pixra's picture")
  same_bmp_us=$(sprconv_figure "import bmp of pixra's picture")
  png_ratio=$(ratio "$same_png_us" "$pixra_us")
  row "sprconv import of PNG / pixra, same picture" "$png_ratio" \
    "pixra: $(duration "$((pixra_us * 1000))")" "<= 2.00" "$(met "$png_ratio <= 2")"
  row "sprconv import of PCX - of PNG, same picture" "$(duration "$(((same_pcx_us - same_png_us) * 1000))")" \
    "PNG: $(duration "$((same_png_us * 1000))")" "<= 10 ms" \
    "$(met "$same_pcx_us - $same_png_us <= 10000")"
  row "sprconv import of a BMP (picture module)" "$(duration "$((same_bmp_us * 1000))")" \
    "PNG: $(duration "$((same_png_us * 1000))")" "" ""
  # The decoded picture: 4000 x 3000 pixels of 4 bytes.
  crop_kib=$(sprconv_figure "import 4000 x 3000 crop peak")
  decoded_kib=$((4000 * 3000 * 4 / 1024))
  crop_ratio=$(ratio "$crop_kib" "$decoded_kib")
  row "sprconv import 4000 x 3000 PNG, crop, peak" "$((crop_kib / 1024)) MiB = $crop_ratio x" \
    "decoded: $((decoded_kib / 1024)) MiB" "<= 1.50 x" "$(met "$crop_ratio <= 1.5")"
  row "sprconv cut 16x16 --png" "$(duration "$((cut_us * 1000))")" \
    "convert -crop: $(duration "$((convert_us * 1000))")" "faster" "$(met "$cut_us < $convert_us")"
  row "colour error (MSE), sprconv" "$mse_ours" "ImageMagick: $mse_theirs" "<=" \
    "$(met "$mse_ours <= $mse_theirs")"
  quality=$(sprconv_figure "quality median to pngquant")
  worst=$(sprconv_figure "quality worst to pngquant")
  if [ -n "$quality" ]; then
    row "true-colour MSE / pngquant, median of 5" "$quality" "worst: $worst" "<= 0.95, <= 1" \
      "$(met "$quality <= 0.95 && $worst <= 1")"
  fi
  find_us=$(sprconv_figure "auto find")
  components_us=$(sprconv_figure "connected components")
  find_ratio=$(ratio "$find_us" "$components_us")
  row "cut --auto finding / connected components" "$find_ratio" \
    "boxes: $(sprconv_figure "auto boxes" | sed 's/.*, //'), whole cut $(ratio \
    "$(sprconv_figure "auto cut")" "$components_us")" "<= 0.50" "$(met "$find_ratio <= 0.5")"
  mapped=$(sprconv_figure "import --palette mean mse")
  brute=$(sprconv_figure "brute force mean mse")
  remapped=$(sprconv_figure "imagemagick remap mean mse")
  mapped_ratio=$(ratio "$mapped" "$brute")
  row "import --palette MSE / brute force" "$mapped_ratio" "ImageMagick -remap: $remapped" \
    "<= 1.02" "$(met "$mapped_ratio <= 1.02 && $mapped <= $remapped")"
  shared=$(sprconv_figure "palette mean mse")
  theirs_shared=$(sprconv_figure "imagemagick shared palette mean mse")
  row "palette over 8 pictures, MSE" "$shared" "ImageMagick: $theirs_shared" "<=" \
    "$(met "$shared <= $theirs_shared")"
}

# sprconv's cut into 480 files against a plain libpng program with the same flushes, alone and
# four at once.
row_cut_files() {
  real_files_bench cut_files_bench.sh cut_files
  cut_figure() { figure_of cut_files "$1"; }
  ours_ns=$(cut_figure "sprconv cut")
  if [ -z "$ours_ns" ]; then
    row "sprconv cut into 480 files" "not measured" "" "" ""
    return
  fi
  plain_ns=$(cut_figure "plain, one syncfs")
  cut_ratio=$(ratio "$ours_ns" "$plain_ns")
  row "sprconv cut, 480 files / plain libpng" "$cut_ratio ($(duration "$ours_ns"))" \
    "plain: $(duration "$plain_ns")" "<= 1.20" "$(met "$cut_ratio <= 1.2")"
  ours_gain=$(ratio "$(cut_figure "sprconv four in turn")" "$(cut_figure "sprconv four at once")")
  plain_gain=$(ratio "$(cut_figure "plain four in turn")" "$(cut_figure "plain four at once")")
  row "four cuts in turn / at once, sprconv" "$ours_gain" "plain: $plain_gain" ">= plain" \
    "$(met "$ours_gain >= $plain_gain")"
}

# The idle window with sound on, and key to frame (a build with the window, Xvfb, xdotool).
row_window() {
  bash "$here/window_idle.sh" "$bin" >"$folder/window.txt" 2>&1 || true
  for where in menu workspace; do
    case $where in
      menu) label="picture menu" ;;
      *) label="workspace" ;;
    esac
    share=$(sed -n "s/^$label: idle processor use over 10 s: \([0-9.]*\)%.*/\1/p" "$folder/window.txt")
    key_ms=$(sed -n "s/^$label: key event taken to frame shown: median \([0-9.]*\) ms.*/\1/p" \
      "$folder/window.txt")
    if [ -n "$share" ]; then
      row "idle window in the $where, core share" "$share%" "one core" "< 0.05%" \
        "$(met "$share < 0.05")"
      row "key to frame in the $where (median)" "$key_ms ms" "one frame at 60 Hz" "< 16.7 ms" \
        "$(met "$key_ms < 16.7")"
    else
      row "idle window in the $where, core share" "not measured" "one core" "< 0.05%" ""
    fi
  done
}

# --- the table
rows="micro startup script_memory script_check pixra lookup pixra_big_folder sprconv cut_files window page"
echo "machine: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
row "figure" "measured" "against" "goal" "met"
row "--------------------------------------------" "----------------" \
  "----------------------------------" "----------------" "----"
for name in $rows; do "row_$name"; done
