#!/usr/bin/env bash
# Sets everything up, builds, and runs the module on the sample installation
# under a virtual display and a private session bus: the host simulator
# prepares a protocol and starts the module, a length is measured into the
# form, a screenshot is taken, the entries are confirmed, and the host shows
# the protocol that came back.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release
cmake --build --preset release

bin=build/release/bin
out=build/demo
rm -rf "$out"
mkdir -p "$out"

if [[ ! -x $bin/partcalc ]]; then
  echo "The module's window is not built yet; preparing the sample session only."
  "$bin/partcalc-host" --profile "$PWD/$out/profile" --data "$PWD/sample/data" \
    --datafile hexbolt --value d=12
  exit 0
fi

xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- bash scripts/demo-session.sh "$bin" "$out"
echo "Screenshot: $out/screenshot.png"
