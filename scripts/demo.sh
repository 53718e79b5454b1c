#!/usr/bin/env bash
# Sets everything up, builds, and runs the module on the sample installation
# through the host simulator.
# On a desktop (a reachable X display or Wayland compositor) the module's
# window opens there; the host's own window takes the lengths measured in the
# "drawing" and shows the protocol that comes back.
# Without one (as in CI), or with --virtual, it runs under a virtual display
# and a private session bus: a length is measured into the form, a screenshot
# is taken, the entries are confirmed, and the host prints the protocol.
set -euo pipefail
cd "$(dirname "$0")/.."

virtual=0
if [[ ${1:-} == --virtual ]]; then
  virtual=1
elif [[ $# -gt 0 ]]; then
  echo "usage: scripts/demo.sh [--virtual]" >&2
  exit 2
fi

bash scripts/setup.sh
bash scripts/configure-release.sh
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

# A variable alone is not a desktop: a stale DISPLAY from an ended session
# would make the module fail to start.
desktop_reachable() {
  if [[ -n ${WAYLAND_DISPLAY:-} ]]; then
    local socket=$WAYLAND_DISPLAY
    [[ $socket == /* ]] || socket=${XDG_RUNTIME_DIR:-/nonexistent}/$socket
    [[ -S $socket ]] && return 0
  fi
  [[ -n ${DISPLAY:-} ]] && timeout 5 xdpyinfo > /dev/null 2>&1
}

if ((virtual == 0)) && desktop_reachable; then
  echo "The module opens on your desktop. Type measured lengths into the host's window;"
  echo "close it when the module has ended."
  # A private session bus, so the host's objects meet only this module.
  dbus-run-session -- "$bin/partcalc-host" --profile "$PWD/$out/profile" \
    --data "$PWD/sample/data" --datafile hexbolt --value d=12 --module "$bin/partcalc" \
    --window --timeout 3600
  exit
fi

echo "No desktop: running under a virtual display."
xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- bash scripts/demo-session.sh "$bin" "$out"
echo "Screenshot: $out/screenshot.png"
