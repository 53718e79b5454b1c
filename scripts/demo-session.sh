#!/usr/bin/env bash
# Runs inside the virtual display and a private session bus: the host starts
# the module on the sample installation and serves its objects on the bus; a
# user's keystrokes measure the bolt's length in the "drawing" (the host
# answers 50,5), the window is photographed, the entries are confirmed, and
# the host shows the protocol that came back when the module asks for its
# dialog.
set -euo pipefail
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
bin=$1
out=$2
[[ $out == /* ]] || out=$PWD/$out

"$bin/partcalc-host" --profile "$out/profile" --data "$PWD/sample/data" \
  --datafile hexbolt --value d=12 --measure 50,5 --module "$bin/partcalc" --timeout 60 \
  > "$out/host.log" 2>&1 &
host=$!

key() {
  xdotool key --clearmodifiers "$@"
  sleep 0.4
}

# The first entry field has the focus when the window comes up.
if window=$(timeout 30 xdotool search --sync --onlyvisible --class partcalc 2>/dev/null | head -1); then
  sleep 1
  # There is no window manager on the virtual display: give the window the
  # keyboard directly.
  xdotool windowfocus --sync "$window"
  sleep 0.5
  # Tab to the length and measure it: File, one menu to the right (Tools),
  # Measure in drawing. The host answers through measure.ini.
  key Tab
  key alt+f
  key Right
  key m
  sleep 1
  import -window root "$out/screenshot.png"
  # Confirm with Enter (the default button).
  key Return
else
  echo "The module's window did not appear." >&2
fi
wait "$host" || true
cat "$out/host.log"
