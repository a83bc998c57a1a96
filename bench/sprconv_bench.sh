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

# --- Sprites for a game. pngquant is not among the project's packages: install it
# (apt-get install pngquant) for the quality figure, which is left out without it.
# Eight true-colour screens: windows of the true-colour picture, the whole of it scaled, and the
# PCX picture's colours.
convert "$real/frozenbubble_back_start.png" -background black -alpha remove -alpha off whole.png
screens=""
number=0
for at in 0+0 320+0 0+280 320+280 160+100 160+280; do
  number=$((number + 1))
  convert whole.png -crop "320x200+$at" +repage "screen$number.png"
  screens="$screens screen$number.png"
done
convert whole.png -resize '320x200!' screen_scaled.png
convert "$real/heroes_olympus.pcx" -type TrueColor PNG24:screen_heroes.png
screens="$screens screen_scaled.png screen_heroes.png"

# Mean squared error of each 8-bit component between two pictures.
mse_of() {
  compare -metric MSE "$1" "$2" null: 2>&1 | sed 's/.*(\(.*\))/\1/' |
    awk '{ printf "%.3f", $1 * 255 * 255 }'
}
# A picture put through sprconv's import (its options after the two names) and shown again.
imported() {
  picture=$1
  shift
  "$bin/sprconv" import "$picture" SHOWN --force "$@" 2>/dev/null
  "$bin/sprconv" picture SHOWN.DAT shown.png --force
}
ratio_of() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
median_of() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# True-colour import against pngquant without dithering at 251 colours, both palettes at 6 bits
# (pngquant's indexed picture comes in through sprconv, which shifts its colours so), on the
# first five screens.
if command -v pngquant >/dev/null; then
  : >quality.txt
  for screen in $(echo "$screens" | cut -d' ' -f2-6); do
    imported "$screen"
    ours=$(mse_of "$screen" shown.png)
    pngquant --nofs --posterize 2 --force 251 "$screen" -o quantized.png
    imported quantized.png
    theirs=$(mse_of "$screen" shown.png)
    echo "quality $screen: $ours pngquant $theirs"
    ratio_of "$ours" "$theirs" >>quality.txt
    echo >>quality.txt
  done
  echo "quality median to pngquant: $(median_of <quality.txt)"
  echo "quality worst to pngquant: $(sort -n quality.txt | tail -1)"
fi

# cut --auto: the sprites found on the sheet against ImageMagick's 8-connected components of the
# picture made two-coloured, the background black; the finding alone, and the whole command with
# its 177 files.
background=$(convert sheet.png -format '%[pixel:p{0,0}]' info:)
convert sheet.png -fill white +opaque "$background" -fill black -opaque "$background" \
  -colorspace gray two.png
"$bin/find_sprites_time" SHEET.DAT 20 >found.txt
convert two.png -define connected-components:verbose=true -connected-components 8 null: |
  awk '$NF == "gray(255)" { print $2 }' | sort >theirs_boxes.txt
tail -n +2 found.txt | sort >ours_boxes.txt
components_us=0
auto_us=0
for _ in 1 2 3 4 5; do
  components_us=$(least "$(best_us 1 convert two.png -define connected-components:verbose=true \
    -connected-components 8 null:)" "$components_us")
  auto_us=$(least "$(best_us 1 sh -c "rm -rf auto; mkdir auto; '$bin/sprconv' cut SHEET.DAT \
    --auto --out auto/A")" "$auto_us")
done
echo "auto boxes: $(wc -l <ours_boxes.txt), imagemagick $(wc -l <theirs_boxes.txt), \
$(if cmp -s ours_boxes.txt theirs_boxes.txt; then echo same; else echo different; fi)"
echo "auto find: $(head -1 found.txt)"
echo "auto cut: $auto_us"
echo "connected components: $components_us"

# One palette over the eight screens, each then imported onto it, against ImageMagick's shared
# palette of as many colours over the same eight side by side; both keep the seven entries for
# the cutter, and both are mapped by import --palette, so only the palettes differ.
# shellcheck disable=SC2086
"$bin/sprconv" palette $screens --out GAME.PAL --force
# shellcheck disable=SC2086
convert $screens +append +dither -colors 249 -unique-colors chosen.png
convert -size 1x1 xc:black xc:white xc:'rgb(186,203,243)' xc:'rgb(255,154,73)' \
  xc:'rgb(121,170,255)' xc:'rgb(255,235,73)' xc:'rgb(113,255,146)' +append kept.png
convert chosen.png kept.png +append -unique-colors PNG8:shared.png
# A 16 x 16 sprite of the 256 indices, shown as a picture of GAME.PAL's colours.
awk 'BEGIN { printf " 129 \r\n 128 \r\n 16 \r\n"
  for (k = 0; k < 128; ++k) { v = 2 * k + 256 * (2 * k + 1); if (v > 32767) v -= 65536
    printf " %d \r\n", v } }' >INDICES.SPR
"$bin/sprconv" export INDICES.SPR --palette GAME.PAL --png game_colours.png --force
: >ours_palette.txt
: >theirs_palette.txt
: >mapping.txt
for screen in $screens; do
  imported "$screen" --palette GAME.PAL
  ours=$(mse_of "$screen" shown.png)
  echo "$ours" >>ours_palette.txt
  imported "$screen" --palette shared.png
  mse_of "$screen" shown.png >>theirs_palette.txt
  echo >>theirs_palette.txt
  convert "$screen" ppm:- | "$bin/nearest_remap" GAME.PAL >brute.ppm
  convert "$screen" +dither -remap game_colours.png remapped.png
  echo "$ours $(mse_of "$screen" brute.ppm) $(mse_of "$screen" remapped.png)" >>mapping.txt
done
mean_of() { awk '{ s += $1 } END { printf "%.3f", s / NR }'; }
echo "palette mean mse: $(mean_of <ours_palette.txt)"
echo "imagemagick shared palette mean mse: $(mean_of <theirs_palette.txt)"
echo "import --palette mean mse: $(mean_of <mapping.txt)"
echo "brute force mean mse: $(awk '{ print $2 }' mapping.txt | mean_of)"
echo "imagemagick remap mean mse: $(awk '{ print $3 }' mapping.txt | mean_of)"
