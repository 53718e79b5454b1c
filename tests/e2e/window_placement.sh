#!/usr/bin/env bash
# Where the main window opens, under a real window manager: the real module,
# started by the host simulator on the sample installation, on a virtual
# display with openbox and a private session bus.
#   1. A first run (nothing stored) opens the window centred, by the size its
#      layout gives it: across to the pixel; down within the frame's height,
#      which is known only once the window manager framed the window (the move
#      that centres it again then lands a frame's width off under openbox).
#   2. A place the user left is restored exactly at the next start.
#   3. After calc.ini [Font] changes the form's size, the next start still puts
#      the window exactly where it was left, and so does the one after.
#   4. With "99" set the window opens centred again, by its new size.
# Usage: window_placement.sh BIN_DIR SAMPLE_DIR
set -euo pipefail
bin=$1
sample=$(cd "$2" && pwd)

# The module reads calc.ini beside its executable: each test run gets a copy
# of the program folder of its own.
prepare() {
  mkdir -p "$work/program" "$work/profile" "$work/config"
  for file in partcalc libvokcomm.so libvokcbf.so partcalc.ini partcalc.msg partcalc.hlp calc.ini; do
    cp "$bin/$file" "$work/program/"
  done
}

font() { # font NAME SIZE
  printf '[Font]\nName=%s\nSize=%s\nBold=False\nItalic=False\nResizing=1\n' "$1" "$2" \
    > "$work/program/calc.ini"
}

# Starts the module through the host; the module's window id in $window.
start() {
  "$bin/partcalc-host" --profile "$work/profile" --data "$sample/data" --datafile flange \
    --module "$work/program/partcalc" --timeout 90 > "$work/host-$1.log" 2>&1 &
  host=$!
  if ! window=$(timeout 60 xdotool search --sync --onlyvisible --class partcalc | head -1); then
    echo "the module's window did not appear" >&2
    return 1
  fi
  # The window manager frames and places the window, then nothing moves.
  sleep 1.5
}

# The window's frame as the window manager drew it: left top width height.
frame() {
  local x y w h extents l r t b
  eval "$(xdotool getwindowgeometry --shell "$window")"
  x=$X y=$Y w=$WIDTH h=$HEIGHT
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
  IFS=, read -r l r t b <<< "${extents:-0,0,0,0}"
  echo "$((x - l)) $((y - t)) $((w + l + r)) $((h + t + b)) $((t + b))"
}

stop() {
  xdotool windowfocus --sync "$window"
  sleep 0.3
  xdotool key --clearmodifiers alt+f
  sleep 0.4
  xdotool key --clearmodifiers x
  wait "$host" || true
}

# A frame centred on the 1280 x 1024 screen, to the pixel that halving drops.
expect_centred() { # expect_centred WHEN LEFT TOP WIDTH HEIGHT FRAME_HEIGHT
  local when=$1 left=$2 top=$3 width=$4 height=$5 frame=$6
  # A frame larger than the screen keeps its top-left corner on the screen.
  local want_left=$(((1280 - width) / 2)) want_top=$(((1024 - height) / 2))
  ((want_left >= 0)) || want_left=0
  ((want_top >= 0)) || want_top=0
  if ((left < want_left - 1 || left > want_left + 1 || top < want_top - 1 ||
    top > want_top + frame + 1)); then
    echo "FAILED: $when: frame at $left,$top (${width}x$height), centred would be $want_left,$want_top"
    return 1
  fi
}

# A remembered place the wider form would run off the screen from: the form
# keeps its top and moves left, no further than the screen's edge.
expect_pulled_in() { # expect_pulled_in WHEN LEFT TOP WIDTH SAVED_LEFT SAVED_TOP
  if (($3 != $6 || $2 >= $5 || $2 < 0 || $4 > 1280)); then
    echo "FAILED: $1: frame at $2,$3 width $4, remembered at $5,$6 on a 1280 screen"
    return 1
  fi
}

expect_place() { # expect_place WHEN LEFT TOP WANT_LEFT WANT_TOP
  if (($2 != $4 || $3 != $5)); then
    echo "FAILED: $1: frame at $2,$3, left at $4,$5"
    return 1
  fi
}

run() {
  openbox --sm-disable > "$work/openbox.log" 2>&1 &
  for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id" && break
    sleep 0.1
  done
  local failed=0 left top width height extra
  font "MS Sans Serif" 8

  start first
  read -r left top width height extra <<< "$(frame)"
  echo "first run: $left $top ${width}x$height"
  expect_centred "first run" "$left" "$top" "$width" "$height" "$extra" || failed=1
  # The user moves the window and closes it.
  xdotool windowmove "$window" 130 95
  sleep 0.8
  read -r left top width height extra <<< "$(frame)"
  local saved_left=$left saved_top=$top
  stop

  start second
  read -r left top width height extra <<< "$(frame)"
  echo "second run: $left $top ${width}x$height"
  expect_place "same font" "$left" "$top" "$saved_left" "$saved_top" || failed=1
  stop

  font "DejaVu Sans" 11
  start bigger
  read -r left top width height extra <<< "$(frame)"
  echo "larger font: $left $top ${width}x$height"
  expect_pulled_in "larger font" "$left" "$top" "$width" "$saved_left" "$saved_top" || failed=1
  stop

  start again
  read -r left top width height extra <<< "$(frame)"
  echo "larger font again: $left $top ${width}x$height"
  expect_pulled_in "larger font again" "$left" "$top" "$width" "$saved_left" "$saved_top" ||
    failed=1
  stop

  # Always centred, whatever is stored.
  sed -i 's/^\[TemplateForm\]$/&\nWindow%20Property\\99=1/' "$work/config/tessaron/partcalc.conf"
  start centred
  read -r left top width height extra <<< "$(frame)"
  echo "always centred: $left $top ${width}x$height"
  expect_centred "always centred" "$left" "$top" "$width" "$height" "$extra" || failed=1
  stop
  return $failed
}

# Inside the virtual display and the private bus, the script runs itself once
# more with the work directory as a third argument.
if [[ $# -eq 3 ]]; then
  work=$3
  export XDG_CONFIG_HOME=$work/config
  run
  exit
fi

work=$(mktemp -d)
trap '[[ -n ${KEEP_WORK:-} ]] || rm -rf "$work"' EXIT
prepare
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
status=0
xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- bash "$0" "$bin" "$sample" "$work" ||
  status=1
if grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:" "$work"/host-*.log; then
  cat "$work"/host-*.log
  echo "FAILED: a sanitizer reported an error in the module or the host" >&2
  exit 1
fi
if ((status != 0)); then
  cat "$work"/host-*.log "$work/openbox.log"
  echo "FAILED" >&2
  exit 1
fi
echo "PASSED"
