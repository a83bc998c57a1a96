#!/usr/bin/env bash
# The Debian package as a user gets it: unpacked into a scratch root, its programs run from
# there, on a folder of their own, with a PATH of that tree and the system alone.
#   installed_package.sh PACKAGE_FOLDER VERSION BUILD_FOLDER SOURCE_FOLDER
# Skips (77) where the package has not been made, unless SPRCUT_REQUIRE_PACKAGE=1.
set -uo pipefail
package_folder=$1 version=$2 build=$3 source=$4

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

deb=$(find "$package_folder" -maxdepth 1 -name "sprcut_${version}_*.deb" 2>/dev/null | head -n 1)
if [ -z "$deb" ]; then
  [ "${SPRCUT_REQUIRE_PACKAGE:-}" = 1 ] && fail "no sprcut_${version}_*.deb in $package_folder"
  echo "no package in $package_folder: ./build.sh package makes it"
  exit 77
fi
case "$(basename "$deb")" in
  "sprcut_${version}_$(dpkg --print-architecture).deb") ;;
  *) fail "the package is named $(basename "$deb")" ;;
esac

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
dpkg -x "$deb" "$root" || fail "dpkg -x"
bin=$root/usr/bin
export PATH=$bin:/usr/bin:/bin
unset DISPLAY WAYLAND_DISPLAY XDG_DATA_HOME
export HOME=$work/home
mkdir "$HOME"
cd "$work" || fail "cd"

# Its Depends come from the libraries the programs link, and lintian finds no error.
dpkg-deb -f "$deb" Depends | grep -q 'libc6 (>=' || fail "Depends: $(dpkg-deb -f "$deb" Depends)"
lintian --fail-on error "$deb" >lintian.out 2>&1 || fail "lintian: $(cat lintian.out)"
# No file of the tree names the build or source folder, so none can reach back into them.
if grep -rlF -e "$build" -e "$source" "$root" >found.txt; then
  fail "files that name the build or source folder: $(cat found.txt)"
fi

[ "$(sprcut --version | head -n 1)" = "sprcut $version" ] || fail "sprcut --version"

# make_demo copies the demo in share/ and the converter beside it.
make_demo demo >make_demo.out || fail "make_demo: $(cat make_demo.out)"
for file in $(cd "$root/usr/share/sprcut/demo" && find . -type f); do
  cmp -s "$root/usr/share/sprcut/demo/$file" "demo/$file" || fail "make_demo: $file"
done
cmp -s "$bin/pixra" demo/PICS/PIXRA || fail "make_demo: PICS/PIXRA"
make_demo demo >/dev/null 2>&1 && fail "make_demo laid out over an installation"

# The cutter runs pixra on the SCI picture, shows it, saves the frame's whole inside and leaves.
cat >cut.script <<'SCRIPT'
type nave.sci
key enter
key S
type nave.spr
key enter enter enter enter enter
key esc S enter
SCRIPT
(cd demo && sprcut --headless --script ../cut.script --trace ../trace) >cut.out 2>&1
status=$?
[ $status -eq 0 ] || fail "the key script ended with $status: $(cat cut.out)"
grep -q '^run .*PIXRA' trace || fail "no run of the converter in the trace: $(cat trace)"
# The SCI picture's palette follows its 10-byte header; its pixels follow the screen image's 7.
[ "$(stat -c %s demo/PICS/NAVE.PAL)" -eq 768 ] &&
  cmp -s -i 10:0 -n 768 demo/PICS/{nave.sci,NAVE.PAL} || fail "pixra's palette file"
cmp -s -i 778:7 demo/PICS/{nave.sci,NAVE.DAT} || fail "pixra's screen image file"

# sprconv cuts the same pixels as the cutter's S, and a sprite goes out and comes back whole.
printf 'SAME 8 7 50 40\n' >cuts.txt
mkdir cuts
sprconv cut demo/PICS/NAVE.PAL --list cuts.txt --out cuts >sprconv.out 2>&1 ||
  fail "sprconv cut: $(cat sprconv.out)"
cmp -s cuts/SAME.SPR demo/SPRITES/NAVE.SPR || fail "sprconv cut and the cutter's S differ"
sprconv export demo/SPRITES/NAVE.SPR --palette demo/PICS/NAVE.PAL --png sprite.png \
  >sprconv.out 2>&1 || fail "sprconv export: $(cat sprconv.out)"
sprconv sprite sprite.png back.spr --palette demo/PICS/NAVE.PAL >sprconv.out 2>&1 ||
  fail "sprconv sprite: $(cat sprconv.out)"
cmp -s back.spr demo/SPRITES/NAVE.SPR || fail "the exported sprite does not come back whole"
sprconv picture demo/PICS/nave.sci nave.png >sprconv.out 2>&1 ||
  fail "sprconv picture: $(cat sprconv.out)"
sprconv import nave.png demo/PICS/AGAIN >sprconv.out 2>&1 ||
  fail "sprconv import: $(cat sprconv.out)"
cmp -s demo/PICS/AGAIN.DAT demo/PICS/NAVE.DAT || fail "sprconv import of the picture's PNG"
# A format that sprconv reads through its picture module, in lib/sprcut.
printf 'P6\n2 2\n255\n%012d' 0 >grey.ppm
sprconv import grey.ppm demo/PICS/GREY >sprconv.out 2>&1 ||
  fail "sprconv import through the picture module: $(cat sprconv.out)"

# sprcut --home lays out the user's own installation from the demo and starts in it.
printf 'dump home.dump\n' >home.script
sprcut --home --headless --script home.script >home.out 2>&1
[ $? -eq 3 ] || fail "sprcut --home: $(cat home.out)"
[ "$(stat -c %s "$HOME/.local/share/sprcut/home.dump")" -eq 64768 ] || fail "sprcut --home's dump"

# The window module is found in lib/sprcut: without a display it is the window that fails.
sprcut >window.out 2>&1
grep -q 'no window can be opened' window.out || fail "the window module: $(cat window.out)"

# sprconv's bash completion offers the subcommands, then the options of the one given.
source "$root/usr/share/bash-completion/completions/sprconv" || fail "the bash completion"
complete_words() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  _sprconv
  echo "${COMPREPLY[*]}"
}
[ "$(complete_words sprconv im)" = import ] || fail "completion of im: $(complete_words sprconv im)"
[ "$(complete_words sprconv export --pa)" = --palette ] ||
  fail "completion of export --pa: $(complete_words sprconv export --pa)"

for page in sprcut pixra sprconv make_demo; do
  MANWIDTH=80 man -l "$root/usr/share/man/man1/$page.1.gz" >man.out 2>man.err ||
    fail "man -l $page.1.gz"
  [ -s man.err ] && fail "man -l $page.1.gz: $(cat man.err)"
  grep -q "^NAME" man.out || fail "man -l $page.1.gz shows no NAME"
done
echo "the installed package runs"
