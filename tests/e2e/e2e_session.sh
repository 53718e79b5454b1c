#!/usr/bin/env bash
# Runs a command the way a designer's desktop runs the module: a virtual
# display with a window manager (openbox) and a private session bus, on which
# the host simulator serves its objects. Any test that drives the real module
# with real X events can run inside it.
#   e2e_session.sh WORK_DIR COMMAND [ARGS...]
# WORK_DIR must exist; it gets the bus's runtime directory and openbox.log.
# PARTCALC_E2E_SCREEN gives the display's size (default 1280x1024), for the
# tests of a laptop's or a large monitor's screen.
# The exit status is the command's. A free display is picked, so tests can run
# beside other virtual displays.
set -euo pipefail
# The inner run's status when the display was not usable: two virtual
# displays started at once may pick the same number, and one of them fails.
no_display=75

if [[ ${1:-} == --inside ]]; then
  shift
  work=$1
  shift
  openbox --sm-disable > "$work/openbox.log" 2>&1 &
  wm=$!
  # The window manager is ready once it announces its desktops.
  for _ in $(seq 100); do
    xdotool get_num_desktops > /dev/null 2>&1 && break
    sleep 0.1
  done
  if ! xdotool get_num_desktops > /dev/null 2>&1; then
    echo "e2e_session: the window manager did not start" >&2
    kill "$wm" 2> /dev/null || true
    exit "$no_display"
  fi
  status=0
  "$@" || status=$?
  kill "$wm" 2> /dev/null || true
  wait "$wm" 2> /dev/null || true
  exit "$status"
fi

if [[ $# -lt 2 ]]; then
  echo "usage: e2e_session.sh WORK_DIR COMMAND [ARGS...]" >&2
  exit 2
fi
work=$(cd "$1" && pwd)
shift
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
# No user setting of the desktop leaks in: the module's placement memory and
# the window manager's configuration come from the work directory.
export XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME"
# Nor an installed package's site settings.
export PARTCALC_SITE_CONFIG=$work/site
for _ in 1 2 3; do
  status=0
  xvfb-run -a -s "-screen 0 ${PARTCALC_E2E_SCREEN:-1280x1024}x24 -dpi 96" \
    dbus-run-session -- bash "${BASH_SOURCE[0]}" --inside "$work" "$@" || status=$?
  ((status == no_display)) || exit "$status"
  sleep 1
done
exit "$status"
