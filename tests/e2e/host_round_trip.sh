#!/usr/bin/env bash
# The real module started by the host simulator on the sample installation,
# with the host object and the calculation server on a private session bus,
# driven by a user's keystrokes under a virtual display.
#   save-open:     Save in a first module, Open in a second: the second hands
#                  back the first one's sheet and values in a new protocol.
#   measure:       a length measured in the drawing lands in the focused row.
#   measure-none:  the host answers -1: the row keeps its value.
#   measure-never: the host never answers: the row gets 0 after the bounded wait.
#   ways-out:      confirming a typed length leaves return code 1 with the sheet, every row and
#                  every computed value; Exit leaves return code 0; the host's dialog is asked
#                  for on both.
# Usage: host_round_trip.sh BIN_DIR SAMPLE_DIR MODE
set -euo pipefail
bin=$1
sample=$(cd "$2" && pwd)
mode=$3

# Starts the host with the module in the background; the host's pid in $host.
start() {
  local log=$1
  shift
  "$bin/partcalc-host" --profile "$work/profile" --data "$sample/data" --datafile hexbolt \
    --value d=12 --value l=45 --module "$bin/partcalc" --timeout 90 "$@" > "$work/$log" 2>&1 &
  host=$!
  if ! window=$(timeout 60 xdotool search --sync --onlyvisible --class partcalc | head -1); then
    echo "the module's window did not appear" >&2
    return 1
  fi
  sleep 1
  xdotool windowfocus --sync "$window"
  sleep 0.5
}

key() {
  xdotool key --clearmodifiers "$@"
  sleep 0.4
}

menu() { # menu LETTER ITEM
  key "alt+$1"
  key "$2"
}

# Tools > Measure. The hidden transfer menu shares Alt+T with the tools menu,
# so the tools menu is reached from the file menu.
measure() {
  key alt+f
  key Right
  key m
}

# Types a path into the file dialog that the menu opened. Without a window
# manager the keyboard does not return to the main window by itself.
choose_file() {
  sleep 1.5
  key ctrl+a
  xdotool type --delay 20 "$1"
  key Return
  sleep 0.5
  xdotool windowfocus --sync "$window"
  sleep 0.3
}

# The length row (the second row) gets the focus.
focus_length() {
  key Tab
}

run() {
  case $mode in
  save-open)
    start first.log --protocol FIRST
    focus_length
    key ctrl+a
    xdotool type --delay 50 "55"
    menu f s
    choose_file "$work/calc/bolt"
    menu f x
    wait "$host"
    start second.log --protocol SECOND --value d=16 --value l=80
    menu f o
    choose_file "$work/calc/bolt.cal"
    key Return
    wait "$host"
    ;;
  measure | measure-none)
    local answer=50,5
    [[ $mode == measure-none ]] && answer=-1
    start host.log --measure "$answer"
    focus_length
    measure
    sleep 2
    key Return
    wait "$host"
    ;;
  measure-never)
    start host.log --measure never
    focus_length
    measure
    # The module reads the measuring file 32000 times, a millisecond apart.
    sleep 60
    menu f s
    choose_file "$work/calc/never"
    menu f x
    wait "$host"
    ;;
  ways-out)
    start confirm.log --protocol CONFIRMED
    # The user replaces the length and confirms.
    key Tab ctrl+a
    xdotool type --delay 50 "55"
    key Return
    wait "$host"
    start cancel.log --protocol CANCELLED
    menu f x
    wait "$host"
    ;;
  esac
}

# Inside the virtual display and the private bus, the script runs itself once
# more with the work directory as a fourth argument.
if [[ $# -eq 4 ]]; then
  work=$4
  run
  exit
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/calc"
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- bash "$0" "$bin" "$sample" "$mode" \
  "$work" || true
for log in "$work"/*.log; do
  echo "== $(basename "$log")"
  cat "$log"
done

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
# The final report of the host's own protocol, and the one its dialog showed.
final() { sed -n '/^Protocol /,$p' "$work/$1"; }
dialog() { sed -n '/^Host dialog for protocol /,/^$/p' "$work/$1"; }

grep -q "did not end" "$work"/*.log && fail "a module did not end"
# The host ignores how the module ended and the script how the host did, so a
# sanitizer's report (a leak included) is found in their output.
grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:" "$work"/*.log &&
  fail "a sanitizer reported an error in the module or the host"
case $mode in
save-open)
  [[ -f $work/calc/bolt.cal ]] || fail "no calculation file bolt.cal"
  grep -qx "Object=TEMPLATECALCULATION" "$work/calc/bolt.cal" || fail "no type marker"
  grep -qx "Id=" "$work/calc/bolt.cal" || fail "[Acad] Id was not emptied"
  dialog first.log | grep -q "return code 0 (cancelled)" || fail "the first module did not cancel"
  opened=$(dialog second.log | sed -n 's/^Host dialog for protocol //p')
  [[ -n $opened && $opened != SECOND ]] || fail "the second module did not go on with a new protocol"
  dialog second.log | grep -q "return code 1 (confirmed)" || fail "the opened calculation was not confirmed"
  dialog second.log | grep -qx "    d = 12 mm" || fail "d of the saved calculation did not come back"
  dialog second.log | grep -qx "    l = 55 mm" || fail "l of the saved calculation did not come back"
  final second.log | grep -qx "  l = 80" || fail "the host's own protocol was changed"
  ;;
measure)
  grep -q "Measurement answered with 50,5" "$work/host.log" || fail "the host was not asked to measure"
  final host.log | grep -qx "  l = 50.5 mm" || fail "the measured length is not in the row"
  ;;
measure-none)
  final host.log | grep -qx "  l = 45 mm" || fail "the row did not keep its value"
  ;;
measure-never)
  grep -q "never answered" "$work/host.log" || fail "the host was not asked to measure"
  final host.log | grep -q "return code 0 (cancelled)" || fail "no return code 0"
  final host.log | grep -qx "  l = 0 mm" || fail "the row did not get 0"
  ;;
ways-out)
  dialog confirm.log | grep -q "^Host dialog for protocol CONFIRMED$" || fail "no dialog on confirm"
  dialog confirm.log | grep -q "return code 1 (confirmed)" || fail "no return code 1 at the dialog"
  # The sheet, every row and every computed value, rows before computed values.
  final confirm.log | grep -qx "  TabKey = HEXBOLT.CBF" || fail "no TabKey"
  final confirm.log | grep -qx "  d = 12 mm" || fail "d was not stored"
  final confirm.log | grep -qx "  l = 55 mm" || fail "the typed length was not stored"
  final confirm.log | grep -qx "  As = 84.27 mm2" || fail "the computed stress area is missing"
  row=$(final confirm.log | grep -n "^  m = " | cut -d: -f1)
  computed=$(final confirm.log | grep -n "^  As = " | cut -d: -f1)
  [[ -n $row && -n $computed ]] && ((row < computed)) || fail "a computed value came before the rows"
  final cancel.log | grep -q "return code 0 (cancelled)" || fail "no return code 0 after Exit"
  dialog cancel.log | grep -q "^Host dialog for protocol CANCELLED$" || fail "no dialog on Exit"
  dialog cancel.log | grep -q "return code 0 (cancelled)" || fail "no return code 0 at the dialog"
  ;;
esac
echo "PASSED: $mode"
