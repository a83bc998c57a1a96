#!/bin/bash
# window_idle.sh [BIN_DIR]: the cutter in its window on a virtual X server with sound on (SDL's
# dummy audio device, which wakes for every buffer as a sound card does), waiting in the picture
# menu's name field, then in the workspace. Measures the processor time it takes while idle for
# 10 s (goal: under 0.05% of one core) and the time from a key press to the frame that shows it
# (goal: within one frame at 60 Hz, 16.7 ms); then, in the workspace, the time from a pointer
# event of a drag to the frame that shows it (goal: 16.7 ms at the 95th percentile) and the
# processor time while the pointer rests over the picture (goal: 0.000%). Run by hand, on a release build (default:
# build/bin).
set -u
bin=$(cd "${1:-$(dirname "$0")/../build/bin}" && pwd)
presses=40

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 1; }
done
work=$(mktemp -d)
sprcut_pid=""
xvfb_pid=""
cleanup() {
  [ -n "$sprcut_pid" ] && kill "$sprcut_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -r 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
export DISPLAY=":$(cat "$work/display")"

"$bin/make_demo" "$work/demo" >/dev/null || exit 1
cd "$work/demo" || exit 1
SDL_AUDIODRIVER=dummy "$bin/sprcut" --frame-log "$work/frames.log" 2>"$work/sprcut.err" &
sprcut_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^sprcut - F1: help$' | head -1)
[ -n "$window" ] || { echo "no window appeared"; cat "$work/sprcut.err"; exit 1; }
xdotool windowfocus --sync "$window"
sleep 1

# Processor time in nanoseconds: the time on a processor of each thread, the first field of its
# schedstat line (the process's clock ticks are too coarse for a share below 0.1%).
cpu_ns() { cat /proc/"$sprcut_pid"/task/*/schedstat | awk '{ sum += $1 } END { print sum }'; }
measure_idle() {
  local before after
  before=$(cpu_ns)
  sleep 10
  after=$(cpu_ns)
  awk -v ns=$((after - before)) -v where="$1" \
    'BEGIN { printf "%s: idle processor use over 10 s: %.3f%% of one core (%.1f ms)\n", where, 100 * ns / 1e10, ns / 1e6 }'
}

# Key to frame: Right and Left in turn, each of which changes the screen. The time before
# xdotool sends a key and the time the front end takes the key event are both compared with
# the first frame shown after it.
measure_keys() {
  local where=$1 i key
  : >"$work/sent"
  : >"$work/frames.log"
  for i in $(seq "$presses"); do
    if [ $((i % 2)) = 1 ]; then key=Right; else key=Left; fi
    echo $(($(date +%s%N) / 1000)) >>"$work/sent"
    xdotool key "$key"
    sleep 0.15
  done
  awk -v sent="$work/sent" -v where="$where" '
    BEGIN { while ((getline t < sent) > 0) sends[++n] = t }
    $1 == "key" { keys[++k] = $2 }
    $1 == "frame" { frames[++f] = $2 }
    function after(t,   j) { for (j = 1; j <= f; ++j) if (frames[j] >= t) return frames[j]; return -1 }
    function report(name, times, count,   i, d, list, m, tmp, a, b) {
      m = 0
      for (i = 1; i <= count; ++i) { d = after(times[i]); if (d >= 0) list[++m] = (d - times[i]) / 1000 }
      for (a = 1; a <= m; ++a) for (b = a + 1; b <= m; ++b) if (list[b] < list[a]) { tmp = list[a]; list[a] = list[b]; list[b] = tmp }
      printf "%s: %s: median %.2f ms, worst %.2f ms over %d presses\n", where, name, list[int((m + 1) / 2)], list[m], m
    }
    END {
      report("xdotool send to frame shown", sends, n)
      report("key event taken to frame shown", keys, k)
      printf "%s: %d frames shown for %d presses\n", where, f, n
    }' "$work/frames.log"
}

# Pointer to frame: a drag across the picture, each move of three screen pixels, so that every
# pointer event moves the frame. Each pointer event is compared with the first frame after it.
measure_pointer() {
  local where=$1 i
  : >"$work/frames.log"
  xdotool mousemove --window "$window" 300 200 mousedown 1
  sleep 0.15
  for i in $(seq "$presses"); do
    xdotool mousemove --window "$window" $((300 + 9 * i)) 200
    sleep 0.15
  done
  xdotool mouseup 1
  sleep 0.15
  awk -v where="$where" '
    $1 == "mouse" { events[++k] = $2 }
    $1 == "frame" { frames[++f] = $2 }
    function after(t,   j) { for (j = 1; j <= f; ++j) if (frames[j] >= t) return frames[j]; return -1 }
    END {
      for (i = 1; i <= k; ++i) { d = after(events[i]); if (d >= 0) list[++m] = (d - events[i]) / 1000 }
      for (a = 1; a <= m; ++a) for (b = a + 1; b <= m; ++b) if (list[b] < list[a]) { t = list[a]; list[a] = list[b]; list[b] = t }
      p95 = int(m * 0.95 + 0.999); if (p95 < 1) p95 = 1
      printf "%s: pointer event taken to frame shown: median %.2f ms, 95th percentile %.2f ms, worst %.2f ms over %d events\n", where, list[int((m + 1) / 2)], list[p95], list[m], m
    }' "$work/frames.log"
}

measure_idle "picture menu"
measure_keys "picture menu"
# The workspace on the demo's SCI picture: its loop polls on every pass.
xdotool type nave.sci
xdotool key Return
sleep 2
measure_idle "workspace"
measure_keys "workspace"
measure_pointer "workspace"
xdotool mousemove --window "$window" 480 200
sleep 1
measure_idle "workspace, pointer resting over the picture"

# Escape opens the leave prompt; Escape in its field ends the program.
xdotool key Escape
sleep 0.5
xdotool key Escape
wait "$sprcut_pid"
echo "exit status after Escape: $?"
sprcut_pid=""
