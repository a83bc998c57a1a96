#!/bin/sh
# Times sprconv as a user runs it and measures its colour reduction, side by side with pixra
# and ImageMagick in one run. Prints one "name: value" line a figure.
# Usage: sprconv_bench.sh BIN_FOLDER REAL_FILES_FOLDER   (a release build)
set -eu
bin=$(cd "$1" && pwd)
real=$(cd "$2" && pwd)
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder"
for file in frozenbubble_back_start.png heroes_olympus.pcx tecnoballz_all_sprites.png; do
  [ -f "$real/$file" ] || { echo "sprconv_bench.sh: $real/$file is missing" >&2; exit 2; }
done
command -v convert >/dev/null || { echo "sprconv_bench.sh: ImageMagick is missing" >&2; exit 2; }

# Microseconds a run of the command takes, the best of `runs` runs.
best_us() {
  runs=$1
  shift
  best=0
  i=0
  while [ "$i" -lt "$runs" ]; do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    took=$(( ($(date +%s%N) - start) / 1000 ))
    if [ "$best" -eq 0 ] || [ "$took" -lt "$best" ]; then best=$took; fi
    i=$((i + 1))
  done
  echo "$best"
}

# The smaller of two times, the first when the second is not yet measured.
least() { if [ "$2" -eq 0 ] || [ "$1" -lt "$2" ]; then echo "$1"; else echo "$2"; fi; }

true_colour_us=$(best_us 20 "$bin/sprconv" import "$real/frozenbubble_back_start.png" BUBBLE --force)
echo "import true colour: $true_colour_us"

# Each pair of programs compared is timed in turns, so that a change in the load of the
# machine falls on both.
head -c 64778 /dev/urandom >PIC.SCI
pixra_us=0
pcx_us=0
for _ in 1 2 3 4 5; do
  pixra_us=$(least "$(best_us 10 "$bin/pixra" PIC.SCI)" "$pixra_us")
  pcx_us=$(least "$(best_us 10 "$bin/sprconv" import "$real/heroes_olympus.pcx" HEROES --force)" \
    "$pcx_us")
done
echo "pixra: $pixra_us"
echo "import pcx: $pcx_us"

# The picture pixra took in, as a PNG and as a PCX: PNG and PCX are decoded in the program, BMP
# by the picture library's module, whose loading is the difference.
"$bin/sprconv" picture PIC.DAT same.png
convert same.png same.pcx
convert same.png same.bmp
same_png_us=0
same_pcx_us=0
same_bmp_us=0
for _ in 1 2 3 4 5; do
  same_png_us=$(least "$(best_us 10 "$bin/sprconv" import same.png SAME --force)" "$same_png_us")
  same_pcx_us=$(least "$(best_us 10 "$bin/sprconv" import same.pcx SAME --force)" "$same_pcx_us")
  same_bmp_us=$(least "$(best_us 10 "$bin/sprconv" import same.bmp SAME --force)" "$same_bmp_us")
done
echo "import png of pixra's picture: $same_png_us"
echo "import pcx of pixra's picture: $same_pcx_us"
echo "import bmp of pixra's picture: $same_bmp_us"

# A 4000 x 3000 true-colour picture cropped: the peak memory of the whole run, in KiB.
convert "$real/frozenbubble_back_start.png" -alpha off -resize '4000x3000!' \
  -define png:color-type=2 large.png
echo "import 4000 x 3000 crop peak: $("$bin/spawn_time" 1 "$bin/sprconv" import large.png LARGE \
  --force | cut -d' ' -f2)"

# A 320 x 200 sheet of real sprites, cut into its 16 x 16 cells with a PNG each.
"$bin/sprconv" import "$real/tecnoballz_all_sprites.png" SHEET 2>/dev/null
"$bin/sprconv" picture SHEET.DAT sheet.png
mkdir ours theirs
cut_us=0
convert_us=0
for _ in 1 2 3 4 5; do
  cut_us=$(least "$(best_us 1 sh -c "rm -f ours/*; '$bin/sprconv' cut sheet.png --grid 16x16 --png \
    --out ours/C")" "$cut_us")
  convert_us=$(least "$(best_us 1 sh -c "rm -f theirs/*; convert sheet.png -crop 16x16 +repage \
    theirs/cut_%03d.png")" "$convert_us")
done
echo "cut files: $(ls ours | wc -l) and $(ls theirs | wc -l)"
echo "cut: $cut_us"
echo "convert crop: $convert_us"

# Mean squared error of each 8-bit component against the original over black, in its 320 x 200
# window: ours after the 6-bit table, ImageMagick's undithered reduction after the same table
# (the indexed picture it writes comes in through sprconv, which keeps its indices and shifts
# its colours to 6 bits).
convert "$real/frozenbubble_back_start.png" -background black -alpha remove -alpha off \
  -crop 320x200+0+0 +repage original.png
"$bin/sprconv" picture BUBBLE.DAT ours.png
convert original.png +dither -colors 256 PNG8:reduced.png
"$bin/sprconv" import reduced.png REDUCED 2>/dev/null
"$bin/sprconv" picture REDUCED.DAT theirs.png
mse() {
  compare -metric MSE original.png "$1" null: 2>&1 | sed 's/.*(\(.*\))/\1/' |
    awk '{ printf "%.2f", $1 * 255 * 255 }'
}
echo "mse ours: $(mse ours.png)"
echo "mse imagemagick: $(mse theirs.png)"
