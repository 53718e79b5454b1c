#!/usr/bin/env bash
# The host simulator's command line: help, version and refused lines; a fresh
# protocol on every run unless --continue; the defaults of an installation;
# the exit status that follows the module's outcome; --program staging the
# module with one's own program files. Scripts stand in for the module, so no
# display is needed.
# Usage: command_line.sh HOST SAMPLE_DIR
set -euo pipefail
host=$1
sample=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# Help and version answer on standard output with exit code 0.
"$host" --help > "$work/help" || fail "--help exited with $?"
for option in --profile --data --continue --program --module --help --version; do
  grep -q -- "^  $option" "$work/help" || fail "--help does not list $option"
done
head -1 "$work/help" | grep -qx "Usage: partcalc-host \[options\]" || fail "--help does not start with the usage line"
[[ $("$host" --version) == "partcalc-host "[0-9]* ]] || fail "--version does not name program and version"

# A wrong line is refused with exit code 2, the option named and a usage line.
refused() { # refused WHAT_STDERR_NAMES ARGS...
  local names=$1 status=0
  shift
  "$host" "$@" > "$work/out" 2> "$work/err" || status=$?
  ((status == 2)) || fail "$*: exit code $status, not 2"
  grep -qF -- "$names" "$work/err" || fail "$*: the error does not name $names: $(cat "$work/err")"
  grep -qx "Usage: partcalc-host \[options\]" "$work/err" || fail "$*: no usage line"
  [[ ! -s $work/out ]] || fail "$*: wrote to standard output"
}
p=(--profile "$work/refused")
refused "'bogus'" "${p[@]}" --data "$sample/data" --bogus
refused "'--data'" "${p[@]}"
refused "'--timeout'" "${p[@]}" --data "$sample/data" --timeout soon
refused "'--measure-delay'" "${p[@]}" --data "$sample/data" --measure-delay -5
refused "'--protocol'" "${p[@]}" --data "$sample/data" --protocol ../DEMO
refused "'extra'" "${p[@]}" --data "$sample/data" extra
refused "'--profile'" "${p[@]}" --data "$sample/data" --profile
[[ ! -e $work/refused ]] || fail "a refused line prepared a profile"

# A module that ends at once with the return code $STANDIN_CODE (none when
# empty) in its protocol, written where the library keeps it.
cat > "$work/standin" << 'MODULE'
#!/usr/bin/env bash
temp=$(sed -n 's/^Temp=//p' "$TESSARON_HOME/Tessaron.INI")
file=$temp/${2^^}.tmp
[[ -n ${STANDIN_CODE-1} ]] || exit 0
if grep -q '^\[Protocol\]' "$file"; then
  sed -i "/^\[Protocol\]/a ReturnCode=${STANDIN_CODE-1}" "$file"
else
  printf '\n[Protocol]\nReturnCode=%s\n' "${STANDIN_CODE-1}" >> "$file"
fi
MODULE
chmod +x "$work/standin"

# Every run starts with a fresh protocol; --continue goes on with the last.
run() {
  "$host" --profile "$work/profile" --data "$sample/data" --protocol Demo --module "$work/standin" \
    "$@" 2> /dev/null
}
run --value d=12 --value l=45 > /dev/null
run --value d=16 > "$work/fresh"
grep -qx "  d = 16" "$work/fresh" || fail "the second run lost its own value"
! grep -q "  l = " "$work/fresh" || fail "the second run shows a value of the first: $(cat "$work/fresh")"
run --value m=3 --continue > "$work/continued"
grep -qx "  d = 16" "$work/continued" || fail "--continue lost the earlier value"
grep -qx "  m = 3" "$work/continued" || fail "--continue lost its own value"
[[ $(ls "$work/profile/temp") == DEMO.tmp ]] || fail "the session file is not named in upper case: $(ls "$work/profile/temp")"

# The exit status follows the module's outcome: 0 confirmed, 1 cancelled, 3
# no outcome (no return code, no module, the time-out).
printf '#!/bin/sh\nsleep 30\n' > "$work/sleeper"
chmod +x "$work/sleeper"
outcome() { # outcome STATUS CODE ARGS...
  local expected=$1 code=$2 status=0
  shift 2
  STANDIN_CODE=$code "$host" --profile "$work/profile" --data "$sample/data" "$@" \
    > "$work/out" 2> "$work/err" || status=$?
  ((status == expected)) || fail "$* (return code '$code'): exit status $status, not $expected: $(cat "$work/err")"
}
outcome 0 1 --no-module
grep -q "return code not set" "$work/out" || fail "--no-module started a module: $(cat "$work/out")"
outcome 0 1 --module "$work/standin"
outcome 1 0 --module "$work/standin"
outcome 3 "" --module "$work/standin"
outcome 3 1 --module "$work/nowhere"
grep -q "cannot start" "$work/err" || fail "a missing module is not named: $(cat "$work/err")"
outcome 3 1 --module "$work/sleeper" --timeout 1
grep -q "did not end within 1 s" "$work/err" || fail "the time-out is not said: $(cat "$work/err")"

# Without --profile the host prepares the user's own profile, and its sessions
# go into a private folder of the user's runtime directory, never a shared one.
mkdir -m 700 "$work/xdg-runtime"
XDG_CONFIG_HOME=$work/xdg-config XDG_RUNTIME_DIR=$work/xdg-runtime \
  "$host" --data "$sample/data" --module "$work/standin" > "$work/out" 2> "$work/err" ||
  fail "the default profile: exit status $?: $(cat "$work/err")"
sessions=$work/xdg-runtime/partcalc/host-sessions
grep -qx "Temp=$sessions" "$work/xdg-config/tessaron/Tessaron.INI" ||
  fail "the default profile does not name the private sessions folder: $(cat "$work/xdg-config/tessaron/Tessaron.INI")"
[[ -f $sessions/DEMO.tmp && $(stat -c %a "$sessions") == 700 ]] ||
  fail "no session file in a private folder: $(ls -la "$sessions" 2>&1)"

# --program: the module starts from a private folder holding itself, its
# libraries and the program files, each from the folder given when it has it.
mkdir -p "$work/installed" "$work/own" "$work/runtime"
cat > "$work/installed/partcalc" << 'MODULE'
#!/usr/bin/env bash
here=$(cd "$(dirname "$0")" && pwd)
echo "folder=$here"
echo "mode=$(stat -c %a "$here")"
echo "arguments=$*"
echo "site=${PARTCALC_SITE_CONFIG:-}"
for file in libvokcomm.so libvokcbf.so partcalc.ini partcalc.msg partcalc.hlp calc.ini; do
  echo "$file=$(cat "$here/$file" 2> /dev/null || echo missing)"
done
MODULE
chmod +x "$work/installed/partcalc"
for file in libvokcomm.so libvokcbf.so partcalc.ini partcalc.msg partcalc.hlp calc.ini; do
  echo "installed $file" > "$work/installed/$file"
done
echo "own sheet list" > "$work/own/partcalc.ini"
echo "own messages" > "$work/own/PARTCALC.MSG" # matched ignoring case, as the module does
echo "own fonts" > "$work/own/calc.ini"
# A link to the module (as on the PATH) stages the module it leads to.
ln -s "$work/installed/partcalc" "$work/module-link"
for module in "$work/installed/partcalc" "$work/module-link"; do
  status=0
  XDG_RUNTIME_DIR=$work/runtime "$host" --profile "$work/profile" --data "$sample/data" \
    --module "$module" --program "$work/own" > "$work/staged" 2> /dev/null || status=$?
  # The stand-in hands back no return code.
  ((status == 3)) || fail "the host failed with --program and $module: $status"
  expect() { grep -qxF "$1" "$work/staged" || fail "--program $module: no '$1' in: $(cat "$work/staged")"; }
  expect "arguments=/C_BASE DEMO"
  expect "mode=700"
  expect "libvokcomm.so=installed libvokcomm.so"
  expect "libvokcbf.so=installed libvokcbf.so"
  expect "partcalc.ini=own sheet list"
  expect "partcalc.msg=own messages"
  expect "calc.ini=own fonts"
  expect "partcalc.hlp=installed partcalc.hlp"
  folder=$(sed -n 's/^folder=//p' "$work/staged")
  # The site's settings would replace the own sheet list: the own folder
  # stands in for them.
  expect "site=$folder"
  [[ $folder == "$work/runtime/"* ]] || fail "--program: the folder $folder is not in the runtime directory"
  [[ ! -e $folder ]] || fail "--program: the folder $folder is still there after the host ended"
done
[[ $(cat "$work/own/calc.ini") == "own fonts" ]] || fail "--program: the own folder was changed"
# A program folder that is not there is a clear error, before any module starts.
status=0
"$host" --profile "$work/profile" --data "$sample/data" --module "$work/installed/partcalc" \
  --program "$work/nowhere" > /dev/null 2> "$work/err" || status=$?
{ ((status == 3)) && grep -q "no program folder" "$work/err"; } || fail "--program with a missing folder: $status $(cat "$work/err")"

((failures == 0)) || exit 1
echo "PASSED"
