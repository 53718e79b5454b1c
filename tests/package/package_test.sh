#!/usr/bin/env bash
# The Debian package as a workstation gets it: made by CPack from this build
# tree and unpacked with dpkg -x into a staging root. Its programs answer
# --help and --version and have their manual pages; its checker passes its
# own sample; its host simulator starts its module on its sample with a
# program folder of one's own (--program) on a virtual desktop, and the
# confirmed calculation comes back; lintian finds no error in it.
# Usage: package_test.sh BUILD_DIR CPACK E2E_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
cpack=$2
e2e=$(cd "$3" && pwd)

if [[ $# -eq 4 ]]; then
  # Inside the virtual desktop: the unpacked host starts the unpacked module.
  work=$4
  root=$work/root
  # shellcheck disable=SC2034 # read by e2e_start
  bin=$root/usr/bin sample=$root/usr/share/partcalc/sample
  # shellcheck source=../e2e/e2e_lib.sh
  source "$e2e/e2e_lib.sh"
  e2e_start host.log --module "$root/usr/lib/partcalc/partcalc" --program "$work/own"
  # shellcheck disable=SC2154 # set by e2e_start
  xdotool getwindowname "$window" > "$work/title"
  e2e_key Return
  e2e_wait_host
  exit
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" > "$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  exit 1
fi
deb=$(echo "$work"/package/partcalc_*.deb)
[[ -f $deb ]] || {
  echo "FAILED: no package made" >&2
  exit 1
}
root=$work/root
dpkg -x "$deb" "$root"

# The module finds everything beside its executable.
for file in partcalc libvokcomm.so libvokcbf.so partcalc.ini partcalc.msg partcalc.hlp calc.ini; do
  [[ -f $root/usr/lib/partcalc/$file ]] || fail "usr/lib/partcalc/$file is missing"
done
commands=("$root"/usr/bin/*)
((${#commands[@]} >= 2)) || fail "fewer than two programs on the PATH: ${commands[*]}"
for command in "${commands[@]}"; do
  name=$(basename "$command")
  [[ -x $command ]] || fail "$name does not lead to a program"
  "$command" --help > "$work/help" 2>&1 || fail "$name --help exited with $?"
  head -1 "$work/help" | grep -qx "Usage: $name \[options\]\( .*\)\?" || fail "$name --help: $(head -1 "$work/help")"
  [[ $("$command" --version 2>&1) == "$name "[0-9]* ]] || fail "$name --version names no version"
  page=$root/usr/share/man/man1/$name.1.gz
  { [[ -f $page ]] && zcat "$page" | grep -q "^\.SH OPTIONS"; } || fail "no manual page of $name"
done
for file in copyright changelog.gz README.md; do
  [[ -f $root/usr/share/doc/partcalc/$file ]] || fail "usr/share/doc/partcalc/$file is missing"
done
grep -qx "VokData=/usr/share/partcalc/sample/data" "$root/usr/share/partcalc/sample/profile/Tessaron.INI" ||
  fail "the sample profile does not name the installed data directory"

# The unpacked checker checks its own sheet list (beside it) against the
# unpacked sample data.
mkdir -p "$work/check-profile"
printf '[DataBases]\nVokData=%s\n' "$root/usr/share/partcalc/sample/data" > "$work/check-profile/Tessaron.INI"
"$root/usr/bin/partcalc-check" --profile "$work/check-profile" --standard ISO --language en --strict \
  > "$work/check.log" 2>&1 || fail "the unpacked checker finds mistakes in its sample: $(cat "$work/check.log")"

# A program folder of one's own: the sample's, with a title of its own.
cp -r "$root/usr/share/partcalc/sample/program" "$work/own"
sed -i 's/^0 *:.*/0    : Own installation/' "$work/own/partcalc.msg"
"$e2e/e2e_session.sh" "$work" bash "$0" "$build" "$cpack" "$e2e" "$work" || true
for log in "$work"/*.log; do
  echo "== $(basename "$log")"
  cat "$log"
done
# shellcheck source=../e2e/e2e_lib.sh
source "$e2e/e2e_lib.sh"
e2e_check_logs
grep -q "Own installation" "$work/title" 2> /dev/null ||
  fail "the module did not show the own program folder's title: $(cat "$work/title" 2> /dev/null)"
e2e_final host.log | grep -q "return code 1 (confirmed)" || fail "the unpacked module did not confirm"
e2e_final host.log | grep -qx "  d = 12 mm" || fail "d did not come back"
e2e_final host.log | grep -qx "  As = 84.3 mm2" || fail "the computed stress area did not come back"

if ! lintian --fail-on error "$deb" > "$work/lintian.txt" 2>&1; then
  fail "lintian reports errors: $(cat "$work/lintian.txt")"
fi
cat "$work/lintian.txt"

((failures == 0)) || exit 1
echo "PASSED"
