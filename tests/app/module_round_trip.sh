#!/usr/bin/env bash
# The real module on the sample installation, started by the host simulator
# with a protocol made through the protocol library, driven by a user's
# keystrokes under a virtual display.
#   confirm: the length is changed and the entries confirmed: return code 1,
#            the sheet, every row and every computed value are in the protocol.
#   cancel:  the window is closed through File > Exit: return code 0.
# Usage: module_round_trip.sh BIN_DIR SAMPLE_DIR confirm|cancel
set -euo pipefail
bin=$1
sample=$2
mode=$3

run() {
  "$bin/partcalc-host" --profile "$work/profile" --data "$sample/data" --protocol E2E \
    --datafile hexbolt --value d=12 --module "$bin/partcalc" --timeout 60 > "$work/host.log" 2>&1 &
  local host=$!
  local window
  if ! window=$(timeout 60 xdotool search --sync --onlyvisible --class partcalc | head -1); then
    echo "the module's window did not appear" >&2
    kill "$host" 2>/dev/null || true
    return 1
  fi
  sleep 1
  xdotool windowfocus --sync "$window"
  sleep 0.5
  if [[ $mode == confirm ]]; then
    xdotool key --clearmodifiers Tab ctrl+a
    xdotool type --delay 50 "55"
    xdotool key --clearmodifiers Return
  else
    xdotool key --clearmodifiers alt+f
    sleep 0.5
    xdotool key --clearmodifiers x
  fi
  wait "$host"
}

# Inside the virtual display, the script runs itself once more with the work
# directory as a fourth argument.
if [[ $# -eq 4 ]]; then
  work=$4
  run
  exit
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$bin" "$sample" "$mode" "$work" || true
cat "$work/host.log"

fail() {
  echo "FAILED: $*" >&2
  exit 1
}
grep -q "did not end" "$work/host.log" && fail "the module did not end"
if [[ $mode == confirm ]]; then
  grep -q "return code 1 (confirmed)" "$work/host.log" || fail "no return code 1"
  grep -q "^  TabKey = HEXBOLT.CBF$" "$work/host.log" || fail "no TabKey"
  grep -q "^  d = 12 mm$" "$work/host.log" || fail "d was not stored"
  grep -q "^  l = 55 mm$" "$work/host.log" || fail "the typed length was not stored"
  grep -q "^  As = 84.27 mm2$" "$work/host.log" || fail "the computed stress area is missing"
  # Rows come before the computed values, in the protocol's own order.
  rows=$(grep -n "^  m = " "$work/host.log" | cut -d: -f1)
  computed=$(grep -n "^  As = " "$work/host.log" | cut -d: -f1)
  ((rows < computed)) || fail "a computed value was stored before the rows"
else
  grep -q "return code 0 (cancelled)" "$work/host.log" || fail "no return code 0"
fi
echo "PASSED: $mode"
