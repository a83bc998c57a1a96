#!/bin/bash
# window_end_to_end.sh BIN_DIR WORK_DIR: the real programs in real windows on a virtual X
# server. Keys go in through xdotool; captures of the window must show, pixel for pixel, what
# a headless run of the same keys dumps. Exit 77 (skipped) where the X tools are missing.
set -u
bin=$1
work=$2

for tool in Xvfb xdotool import; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done

rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1

# A software renderer and no sound device: the same on every machine. The system's display
# libraries keep memory to the end of the process and are unloaded before the leak check, so
# their leaks cannot be told apart from ours there; leaks are checked in the unit tests.
export SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=0

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

program_pid=""
xvfb_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
}
trap cleanup EXIT

# No auto-repeat: on a loaded machine a key held past the repeat delay would type twice.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -r 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "FAIL: Xvfb did not start"
  cat "$work/xvfb.log"
  exit 1
fi
export DISPLAY=":$(cat "$work/display")"

# start NAME COMMAND...: runs the command in the background (output in NAME.out and NAME.err)
# and waits for its window to map and take the keyboard; the window's id is in $window.
start() {
  local name=$1
  shift
  "$@" >"$work/$name.out" 2>"$work/$name.err" &
  program_pid=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --name '^sprcut - F1: help$' | head -1)
  if [ -z "$window" ]; then
    fail "$name: no window appeared"
    cat "$work/$name.err"
    return 1
  fi
  xdotool windowfocus --sync "$window"
}

# finish NAME: waits (at most 30 s) for the program to end; its exit status is in $status.
finish() {
  local name=$1
  for _ in $(seq 300); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$program_pid" 2>/dev/null; then
    fail "$name: still running"
    kill "$program_pid"
  fi
  wait "$program_pid"
  status=$?
  program_pid=""
}

# shows NAME DUMP: whether the window comes to show the screen of DUMP within 5 s. On a
# difference the last capture and a picture of the differing pixels are kept as NAME-*.png.
shows() {
  local name=$1 dump=$2
  for _ in $(seq 50); do
    import -window "$window" -depth 8 "ppm:$work/$name.ppm" 2>/dev/null &&
      "$bin/frame_compare" "$work/$name.ppm" "$dump" "$work/$name-difference.ppm" \
        >"$work/$name.compare" && return 0
    sleep 0.1
  done
  cat "$work/$name.compare"
  convert "$work/$name.ppm" "$work/$name-window.png" 2>/dev/null
  convert "$work/$name-difference.ppm" "$work/$name-difference.png" 2>/dev/null
  fail "$name: the window does not show $dump (capture and difference kept in $work)"
}

# --- The keyboard, the pacing and the picture, through a small program of our own.
start driver "$bin/window_driver" "$work/driver.dump" --scale 2 --mute --frame-log "$work/frames.log"
# Typed text, cursor and function keys (the keypad's with Num Lock off), Alt+letters, the
# keys with a character code; then keys a PC did not have, which are ignored; then a pause
# that a Shift alone ends, leaving nothing in the buffer; then Escape.
xdotool type --delay 30 'aZ '
# xdotool types a character the keyboard lacks on a spare key that it maps for the time between
# press and release; the window reads the map as it takes the press, so the time is long.
xdotool type --delay 2000 'ñ¿'
xdotool key --delay 30 Left KP_Left Up KP_Up Home KP_Home End Prior Next Insert KP_Delete F10 F11 \
  F12 alt+q alt+z alt+1 Tab BackSpace Return KP_Enter Super_L F13 XF86AudioPlay Menu p Shift_L x
sleep 0.5
xdotool key Escape
finish driver
[ "$status" = 0 ] || fail "driver: exit status $status after Escape"
expected_keys="key 97 0
key 90 0
key 32 0
key 164 0
key 168 0
key 0 75
key 0 75
key 0 72
key 0 72
key 0 71
key 0 71
key 0 79
key 0 73
key 0 81
key 0 82
key 0 83
key 0 68
key 0 133
key 0 134
key 0 16
key 0 44
key 0 120
key 9 0
key 8 0
key 13 0
key 13 0
key 112 0
pause ended
key 120 0
key 27 0"
if [ "$(cat "$work/driver.out")" != "$expected_keys" ]; then
  fail "driver: keys polled differ"
  diff <(echo "$expected_keys") "$work/driver.out"
fi
# Each key redraws the screen once, half-way through an idle moment: one frame for each key
# and the first, never the half-drawn screen as well.
redraws=$(($(grep -c '^key' "$work/driver.out") - 1))
frames=$(grep -c '^frame' "$work/frames.log")
[ "$frames" -ge 1 ] && [ "$frames" -le $((redraws + 1)) ] ||
  fail "driver: $frames frames shown for $redraws redraws"

# The picture at scale 2. (Full screen is left out: with no window manager on the virtual
# server nothing carries the switch out.)
start picture "$bin/window_driver" "$work/picture.dump" --scale 2 --mute
xdotool key a d
sleep 0.3
shows picture "$work/picture.dump"
# Closing the window (SDL turns the end signal into the same quit event) ends with status 0.
kill -TERM "$program_pid"
finish picture
[ "$status" = 0 ] || fail "close: exit status $status"

# The 4:3 picture: 240 rows a scale.
start aspect "$bin/window_driver" "$work/aspect.dump" --aspect --scale 2 --mute
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH x $HEIGHT" = "640 x 480" ] || fail "aspect: the window is $WIDTH x $HEIGHT"
xdotool key Escape
finish aspect

# --- The cutter against a headless run of the same keys on the demo installation.
"$bin/make_demo" "$work/headless" >/dev/null && "$bin/make_demo" "$work/window" >/dev/null ||
  fail "make_demo failed"
cat >"$work/keys.txt" <<EOF
dump $work/menu.dump
type nave
key left
dump $work/typed.dump
key right
type .sci
key enter
dump $work/workspace.dump
click 143 81
dump $work/clicked.dump
drag 150 100 150 190
dump $work/dragged.dump
key right right down
dump $work/moved.dump
key esc n enter
key down
dump $work/answered.dump
key esc esc
EOF
(cd "$work/headless" && "$bin/sprcut" --headless --script "$work/keys.txt") ||
  fail "headless run of the keys failed"
cd "$work/window" || exit 1
start cutter "$bin/sprcut" --mute --trace "$work/cutter.trace"
shows cutter-menu "$work/menu.dump"
xdotool type --delay 30 nave
xdotool key Left
shows cutter-typed "$work/typed.dump"
xdotool key Right
xdotool type --delay 30 .sci
xdotool key Return
shows cutter-workspace "$work/workspace.dump"
# F1 shows the key card over the screen; the key that closes it never reaches the program.
xdotool key F1
sleep 0.3
import -window "$window" -depth 8 "ppm:$work/card.ppm"
"$bin/frame_compare" "$work/card.ppm" "$work/workspace.dump" >/dev/null && fail "F1 shows no card"
xdotool key Right
shows cutter-card-closed "$work/workspace.dump"
# At scale 3 the screen pixel (x, y) covers the window's pixels 3x to 3x + 2.
xdotool mousemove --window "$window" $((143 * 3 + 1)) $((81 * 3 + 1)) click 1
shows cutter-clicked "$work/clicked.dump"
xdotool mousemove --window "$window" $((150 * 3 + 1)) $((100 * 3 + 1)) mousedown 1
for y in $(seq 101 190); do xdotool mousemove --window "$window" $((150 * 3 + 1)) $((y * 3 + 1)); done
xdotool mouseup 1
shows cutter-dragged "$work/dragged.dump"
xdotool key --delay 30 Right Right Down
shows cutter-moved "$work/moved.dump"
# N answers the leave prompt; the quick polls after it drop keys but never wait for one, so the
# next single key press moves the frame.
xdotool key --delay 100 Escape n Return
sleep 0.3
xdotool key Down
shows cutter-answered "$work/answered.dump"
# Escape opens the leave prompt, Escape in its field ends the program.
xdotool key --delay 100 Escape Escape
finish cutter
[ "$status" = 0 ] || fail "cutter: exit status $status after Escape"
# An accept tone for each of the eight characters typed into the menu and for the N, then the end.
[ "$(grep -c '^tone [0-9.]* 200 4$' "$work/cutter.trace")" = 9 ] && [ "$(tail -1 "$work/cutter.trace")" = "exit 0" ] ||
  fail "cutter: the trace is not as expected: $(cat "$work/cutter.trace")"
cd "$work" || exit 1

# --- The mouse through the black border and the 4:3 rows: a click, then a save of the whole
# preview, which must hold what the same click saves in a headless run.
"$bin/make_demo" "$work/mouse-headless" >/dev/null && "$bin/make_demo" "$work/mouse-window" >/dev/null ||
  fail "make_demo failed"
cat >"$work/mouse-keys.txt" <<EOF
type nave.sci
key enter
click 143 81
type sNAVE.SPR
key enter enter enter enter enter
key esc esc
EOF
(cd "$work/mouse-headless" && "$bin/sprcut" --headless --script "$work/mouse-keys.txt") ||
  fail "headless run of the click failed"
cd "$work/mouse-window" || exit 1
start mouse "$bin/sprcut" --aspect --scale 2 --mute
# 800 x 600 holds the 640 x 480 picture at (80, 60); a screen row is 2.4 window rows.
xdotool windowsize --sync "$window" 800 600
xdotool type --delay 30 nave.sci
xdotool key Return
sleep 1
xdotool mousemove --window "$window" $((80 + 143 * 2 + 1)) $((60 + 81 * 24 / 10 + 1)) click 1
sleep 0.3
xdotool type --delay 30 sNAVE.SPR
xdotool key --delay 100 Return Return Return Return Return
sleep 0.5
xdotool key --delay 100 Escape Escape
finish mouse
cmp -s "$work/mouse-headless/SPRITES/NAVE.SPR" "$work/mouse-window/SPRITES/NAVE.SPR" ||
  fail "mouse: the sprite saved after the click differs from the headless run's"
cd "$work" || exit 1

# --- No sound device: one line, and the program goes on silent.
cd "$work/mouse-window" || exit 1
SDL_AUDIODRIVER=alsa AUDIODEV=no-such-device start silent "$bin/sprcut"
kill -TERM "$program_pid"
finish silent
[ "$(grep -c . "$work/silent.err")" = 1 ] && grep -q 'no audio device' "$work/silent.err" ||
  fail "without a sound device: $(cat "$work/silent.err")"
cd "$work" || exit 1

# --- A failure at start-up (no settings file): the report waits for a key, then status 255.
mkdir -p "$work/empty" && cd "$work/empty" || exit 1
start fatal "$bin/sprcut" --mute
# Keys before the report's wait are dropped, so press until one ends it.
for _ in $(seq 20); do
  sleep 0.5
  kill -0 "$program_pid" 2>/dev/null || break
  xdotool key space
done
finish fatal
[ "$status" = 255 ] || fail "fatal report: exit status $status"
[ -s "$work/fatal.err" ] || fail "fatal report: nothing on standard error"
cd "$work" || exit 1

# --- No display: one line that points at the headless run, and status 2.
DISPLAY= "$bin/sprcut" 2>"$work/no-display.err"
status=$?
[ "$status" = 2 ] && grep -q -- '--headless' "$work/no-display.err" ||
  fail "without a display: status $status, $(cat "$work/no-display.err")"
"$bin/sprcut" --scale 0 2>"$work/bad-option.err"
status=$?
[ "$status" = 2 ] && grep -q 'usage' "$work/bad-option.err" || fail "bad option: status $status"

[ "$failures" = 0 ] && echo "all window checks passed"
exit $((failures > 0))
