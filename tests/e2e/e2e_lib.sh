# shellcheck shell=bash disable=SC2154
# Sourced by the end-to-end tests that run inside e2e_session.sh: start the
# real module through the host simulator, type with real X key events, click
# with the real pointer, and read the protocol the host received.
# The caller sets: bin (the build's bin directory), sample (the sample
# installation) and work (the work directory handed to e2e_session.sh).

# e2e_start LOG [HOST OPTIONS...]: starts the host with the module on the
# sample bolt (d=12, l=45) in the background, the host's pid in $host, and
# waits until the module's window has the keyboard; its id in $window.
# Later options win over the defaults.
e2e_start() {
  local log=$1
  shift
  "$bin/partcalc-host" --profile "$work/profile" --data "$sample/data" --datafile hexbolt \
    --value d=12 --value l=45 --module "$bin/partcalc" --timeout 120 "$@" > "$work/$log" 2>&1 &
  host=$!
  if ! window=$(timeout 60 xdotool search --sync --onlyvisible --class partcalc | head -1); then
    echo "the module's window did not appear" >&2
    return 1
  fi
  e2e_focus_window
}

# Brings the module's window forward and waits until it has the keyboard.
e2e_focus_window() {
  sleep 0.5
  xdotool windowactivate --sync "$window" 2> /dev/null || xdotool windowfocus --sync "$window"
  sleep 0.5
}

# e2e_key KEY...: real key events, each followed by a pause for the module.
e2e_key() {
  local k
  for k in "$@"; do
    xdotool key --clearmodifiers "$k"
    sleep 0.3
  done
}

# e2e_type TEXT: typed a character at a time.
e2e_type() {
  xdotool type --clearmodifiers --delay 60 "$1"
  sleep 0.3
}

# e2e_click X Y: the real pointer clicks the module's window at a point in
# pixels from its left and top edge, or from its right and bottom edge when
# negative.
e2e_click() {
  # Only the size: with a reparenting window manager the position that
  # getwindowgeometry reports is off by the frame, while mousemove --window
  # counts from the window itself.
  # shellcheck disable=SC2034
  local X Y WIDTH HEIGHT SCREEN WINDOW x y
  eval "$(xdotool getwindowgeometry --shell "$window")"
  x=$(($1 < 0 ? WIDTH + $1 : $1))
  y=$(($2 < 0 ? HEIGHT + $2 : $2))
  # No --sync: it waits for a motion, which never comes when the pointer
  # already stands there.
  xdotool mousemove --window "$window" "$x" "$y"
  sleep 0.3
  xdotool click 1
  sleep 0.5
}

# e2e_windows: how many of the module's windows are shown.
e2e_windows() {
  xdotool search --onlyvisible --class partcalc 2> /dev/null | wc -l
}

# e2e_key_other_window KEY: the key in the module's window that is not the
# main one (the help or the picture), which is brought forward first.
e2e_key_other_window() {
  local other
  other=$(xdotool search --onlyvisible --class partcalc 2> /dev/null | grep -vx "$window" | head -1)
  if [[ -n $other ]]; then
    xdotool windowactivate --sync "$other" 2> /dev/null || xdotool windowfocus --sync "$other"
    sleep 0.5
  fi
  e2e_key "$1"
  sleep 1
}

# e2e_new_window: waits up to 20 s for a window of the module that was not
# shown before (a file dialog, a box, a question), notes it as seen and puts its
# id in $e2e_new; false when none came.
e2e_seen=()
e2e_new_window() {
  local w
  for _ in $(seq 40); do
    for w in $(xdotool search --onlyvisible --class partcalc 2> /dev/null); do
      if [[ $w != "$window" && " ${e2e_seen[*]} " != *" $w "* ]]; then
        e2e_seen+=("$w")
        e2e_new=$w
        # Let the window manager hand it the keyboard.
        sleep 0.5
        return 0
      fi
    done
    sleep 0.5
  done
  return 1
}

# e2e_wait_windows N: waits up to 20 s until N windows of the module are shown.
e2e_wait_windows() {
  for _ in $(seq 40); do
    (($(e2e_windows) == $1)) && return 0
    sleep 0.5
  done
  return 1
}

# e2e_choose_file PATH: waits for the file dialog a menu or key opened and
# types a path into it; what the dialog leads to is the caller's to wait for.
e2e_choose_file() {
  e2e_new_window || echo "no file dialog for $1" >> "$work/boxes.log"
  e2e_key ctrl+a
  xdotool type --delay 20 "$1"
  e2e_key Return
}

# e2e_box NAME: notes in $work/boxes.log whether a box of the module (a window
# not shown before) stands on the display within 20 s.
e2e_box() {
  if e2e_new_window; then
    echo "$1" >> "$work/boxes.log"
  else
    echo "no box: $1" >> "$work/boxes.log"
  fi
}

# e2e_settle: waits until only the module's own window is left, the dialogs
# and boxes closed, and gives it the keyboard.
e2e_settle() {
  e2e_wait_windows 1 || echo "windows left open: $(e2e_windows)" >> "$work/boxes.log"
  e2e_focus_window
}

# e2e_wait_host: waits for the host, which ends when the module has ended.
e2e_wait_host() {
  wait "$host" || true
}

# e2e_still_running: true while the module started by the host runs.
e2e_still_running() {
  kill -0 "$host" 2> /dev/null
}

# e2e_final LOG: the host's own report of its protocol after the module ended.
e2e_final() { sed -n '/^Protocol /,$p' "$work/$1"; }
# e2e_dialog LOG: what the host's dialog showed when the module asked for it.
e2e_dialog() { sed -n '/^Host dialog for protocol /,/^$/p' "$work/$1"; }

e2e_fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# e2e_check_logs: no module outlived the host's deadline and no sanitizer
# reported anything in the module or the host.
e2e_check_logs() {
  ! grep -q "did not end" "$work"/*.log || e2e_fail "a module did not end"
  ! grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:" "$work"/*.log ||
    e2e_fail "a sanitizer reported an error in the module or the host"
}

# e2e_oracle LOG SHEET: the round-trip oracle on what the host received. The
# protocol's parameters are handed to the headless calculator as entries: each
# must be one the form takes, and every computed value the host holds must be
# the one the calculator computes from them.
e2e_oracle() {
  local log=$1 sheet=$2 final json key unit value line expected status=0
  local -a entries=()
  final=$(e2e_final "$log")
  grep -q "return code 1 (confirmed)" <<< "$final" || e2e_fail "$log: the form did not confirm"
  json=$("$bin/partcalc-calc" --profile "$work/profile" --json --sheet "$sheet") || true
  while IFS='|' read -r key unit; do
    line=$(grep -m1 "^  $key = " <<< "$final") || e2e_fail "$log: the protocol holds no $key"
    value=${line#"  $key = "}
    [[ -n $unit ]] && value=${value%" $unit"}
    entries+=("$key=$value")
  done < <(jq -r '.calculations[0].entries[] | "\(.key)|\(.unit)"' <<< "$json")
  json=$("$bin/partcalc-calc" --profile "$work/profile" --json --sheet "$sheet" "${entries[@]}") ||
    status=$?
  ((status != 2)) ||
    e2e_fail "$log: a parameter the form refuses reached the host: $(jq -r '.calculations[0].error' <<< "$json")"
  while IFS='|' read -r key value unit; do
    expected="  $key = $value"
    [[ -n $unit && $unit != ND ]] && expected+=" $unit"
    grep -qxF -- "$expected" <<< "$final" ||
      e2e_fail "$log: the host holds '$(grep "^  $key = " <<< "$final")', the calculator computes '$expected'"
  done < <(jq -r '.calculations[0].values[] | "\(.key)|\(.value)|\(.unit)"' <<< "$json")
}

# e2e_shot NAME: a picture of the screen for a person to look at, kept when
# PARTCALC_E2E_SHOTS names a folder.
e2e_shot() {
  if [[ -n ${PARTCALC_E2E_SHOTS:-} ]]; then
    import -window root "$PARTCALC_E2E_SHOTS/$1.png"
  fi
}

# e2e_in_session BIN SAMPLE MODE [WORK]: the caller's script in a session of its
# own. Called with a work directory (the run inside the session) it runs the
# caller's `run` and exits with its status; else it makes a work directory, lets
# the caller's `prepare` fill it where there is one, runs the calling script
# inside e2e_session.sh and prints every log the run left.
e2e_in_session() {
  if [[ $# -eq 4 ]]; then
    work=$4
    run
    exit
  fi
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  if declare -F prepare > /dev/null; then
    prepare
  fi
  "$here/e2e_session.sh" "$work" bash "$0" "$@" "$work" || true
  local log
  for log in "$work"/*.log; do
    echo "== $(basename "$log")"
    cat "$log"
  done
}
