#!/usr/bin/env bash
# A long sheet filled and confirmed with the keyboard alone on a small screen:
# the real module, started by the host simulator on a generated sheet of 32
# rows, under a virtual display of a laptop's size (1366 x 768) with a window
# manager, the user's calc.ini asking for a 12 point font. The user types a
# value into every row with Tab between them, the parameter frame scrolling to
# each, and confirms with Enter. The host must receive every typed value, and
# the window's frame must have stayed on the screen from start to confirm.
# Usage: keyboard_fill.sh BIN_DIR SAMPLE_DIR SCREEN (e.g. 1366x768)
set -euo pipefail
bin=$(cd "$1" && pwd)
# shellcheck disable=SC2034 # the sample is e2e_lib.sh's
sample=$(cd "$2" && pwd)
screen=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=e2e_lib.sh
source "$here/e2e_lib.sh"
export PARTCALC_E2E_SCREEN=$screen
rows=32

# The value typed into row K: different in every row and unlike its default.
typed() { echo "$((100 + $1)).25"; }

# The sheet, its sheet list and the user's font, all in the work folder.
prepare() {
  mkdir -p "$work/data/CBF" "$work/data/PROOF" "$work/program" "$work/config/partcalc"
  {
    printf '[part]\ncaption = Long sheet\n'
    for ((k = 1; k <= rows; ++k)); do
      printf '\n[key p%d]\ntext = Row %d\nunit = mm\ndefault = %d\n' "$k" "$k" "$k"
    done
  } > "$work/data/CBF/long.cbf"
  printf '[PROOF]\n' > "$work/data/PROOF/long.pro"
  printf '[SHEETS]\n1=long.cbf\n' > "$work/program/partcalc.ini"
  printf '[Font]\nName=DejaVu Sans\nSize=12\n' > "$work/config/partcalc/calc.ini"
}

# The window's frame as the window manager drew it, "left top right bottom",
# appended to frames.txt with WHEN. xwininfo gives the window's own place on
# the screen (xdotool's counts the frame twice under a reparenting window
# manager); xprop the frame around it. Both come with xprop's package.
note_frame() {
  local info x y w h extents l r t b
  info=$(xwininfo -id "$window")
  x=$(sed -n 's/.*Absolute upper-left X: *//p' <<< "$info")
  y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<< "$info")
  w=$(sed -n 's/.*Width: *//p' <<< "$info")
  h=$(sed -n 's/.*Height: *//p' <<< "$info")
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
  IFS=, read -r l r t b <<< "${extents:-0,0,0,0}"
  echo "$1 $((x - l)) $((y - t)) $((x + w + r)) $((y + h + b))" >> "$work/frames.txt"
}

run() {
  "$bin/partcalc-host" --profile "$work/profile" --data "$work/data" --datafile long \
    --program "$work/program" --module "$bin/partcalc" --timeout 180 > "$work/host.log" 2>&1 &
  host=$!
  if ! window=$(timeout 60 xdotool search --sync --onlyvisible --class partcalc | head -1); then
    echo "the module's window did not appear" >&2
    return 1
  fi
  e2e_focus_window
  note_frame start
  local k
  # The first row has the keyboard when the window opens.
  for ((k = 1; k <= rows; ++k)); do
    ((k == 1)) || e2e_key Tab
    e2e_key ctrl+a
    e2e_type "$(typed "$k")"
  done
  note_frame filled
  e2e_shot "keyboard-fill-$screen"
  e2e_key Return
  e2e_wait_host
}

e2e_in_session "$@"

e2e_check_logs
cat "$work/frames.txt" || true
e2e_final host.log | grep -q "return code 1 (confirmed)" || e2e_fail "Enter did not confirm"
for ((k = 1; k <= rows; ++k)); do
  e2e_final host.log | grep -qx "  p$k = $(typed "$k") mm" ||
    e2e_fail "row $k: the host holds '$(e2e_final host.log | grep "^  p$k = ")', typed $(typed "$k")"
done
[[ -f $work/frames.txt && $(wc -l < "$work/frames.txt") -eq 2 ]] ||
  e2e_fail "the window's frame was not measured"
IFS=x read -r width height <<< "$screen"
while read -r when left top right bottom; do
  ((left >= 0 && top >= 0 && right <= width && bottom <= height)) ||
    e2e_fail "$when: the window's frame $left,$top to $right,$bottom leaves the ${screen} screen"
done < "$work/frames.txt"
echo "PASSED: $rows rows typed and confirmed with the keyboard on a $screen screen"
