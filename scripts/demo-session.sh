#!/usr/bin/env bash
# Runs inside the virtual display: host, module, screenshot, confirm.
set -euo pipefail
bin=$1
out=$2

"$bin/partcalc-host" --profile "$PWD/$out/profile" --data "$PWD/sample/data" \
  --datafile hexbolt --value d=12 --module "$bin/partcalc" --timeout 60 > "$out/host.log" 2>&1 &
host=$!

# Wait for the module's window, photograph it, then confirm the entries.
if window=$(timeout 30 xdotool search --sync --onlyvisible --class partcalc 2>/dev/null | head -1); then
  sleep 1
  import -window root "$out/screenshot.png"
  xdotool windowactivate --sync "$window" key --clearmodifiers Return || true
fi
wait "$host" || true
cat "$out/host.log"
