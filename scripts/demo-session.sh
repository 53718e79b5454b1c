#!/usr/bin/env bash
# Runs inside the virtual display: the host starts the module on the sample
# installation, the window is photographed, then a user's keystrokes change the
# bolt's length and confirm, and the protocol that came back is printed.
set -euo pipefail
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
bin=$1
out=$2
[[ $out == /* ]] || out=$PWD/$out

"$bin/partcalc-host" --profile "$out/profile" --data "$PWD/sample/data" \
  --datafile hexbolt --value d=12 --module "$bin/partcalc" --timeout 60 > "$out/host.log" 2>&1 &
host=$!

# The first entry field has the focus when the window comes up.
if window=$(timeout 30 xdotool search --sync --onlyvisible --class partcalc 2>/dev/null | head -1); then
  sleep 1
  import -window root "$out/screenshot.png"
  # There is no window manager on the virtual display: give the window the
  # keyboard directly.
  xdotool windowfocus --sync "$window"
  sleep 0.5
  # Tab to the length, replace it, and confirm with Enter (the default button).
  xdotool key --clearmodifiers Tab ctrl+a
  xdotool type --delay 50 "55"
  xdotool key --clearmodifiers Return
else
  echo "The module's window did not appear." >&2
fi
wait "$host" || true
cat "$out/host.log"
