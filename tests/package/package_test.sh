#!/usr/bin/env bash
# The Debian package as a workstation gets it: made by dpkg-buildpackage from
# debian/ over the release build the test command already made (no second
# compile), unpacked with dpkg -x into a staging root, and checked:
#  - its files, conffiles, maintainer scripts, debug symbols, licence, docs,
#    hardening, desktop file, MIME type and bash completions;
#  - its programs answer --help and --version and have manual pages; its
#    checker passes the site's sheet list;
#  - on a virtual desktop its host starts its module: confirmed with a program
#    folder of one's own (exit status 0), cancelled (exit status 1); two
#    copies of the module carry ": 1" and ": 2", the second with a user's
#    calc.ini font; their windows and the host's carry their icons;
#  - as an unprivileged user two copies count ": 1" and ": 2" in the user's
#    runtime folder;
#  - nothing under the unpacked /usr or /etc changed by any of these runs;
#  - lintian --pedantic finds nothing but what docs/packaging.md explains.
# Usage: package_test.sh SOURCE_DIR RELEASE_BUILD_DIR E2E_DIR [SCREENSHOT_DIR]
set -euo pipefail
src=$(cd "$1" && pwd)
build=$2
e2e=$(cd "$3" && pwd)
shots=${4:-}

if [[ ${5:-} == --inside ]]; then
  # Inside the virtual desktop, as root.
  work=$6
  root=$work/root
  # shellcheck disable=SC2034 # read by e2e_start
  bin=$root/usr/bin sample=$root/usr/share/partcalc/sample
  # shellcheck source=../e2e/e2e_lib.sh
  source "$e2e/e2e_lib.sh"
  # The unpacked icons, and the unpacked site settings instead of /etc's.
  export XDG_DATA_DIRS=$root/usr/share:/usr/share PARTCALC_SITE_CONFIG=$root/etc/partcalc
  host_status() { # host_status NAME: waits for the host, keeps its exit status
    local status=0
    # shellcheck disable=SC2154 # set by e2e_start
    wait "$host" || status=$?
    echo "$status" > "$work/$1.status"
  }

  # Confirmed, on a program folder of one's own.
  e2e_start confirm.log --module "$root/usr/lib/partcalc/partcalc" --program "$work/own"
  # shellcheck disable=SC2154 # set by e2e_start
  xdotool getwindowname "$window" > "$work/title"
  e2e_key Return
  host_status confirm

  # Cancelled: the window closed through the window manager. The host takes
  # the installed module and sample, and a profile of the user's own.
  XDG_CONFIG_HOME=$work/default-config "$bin/partcalc-host" --datafile hexbolt --value d=12 \
    --timeout 120 > "$work/cancel.log" 2>&1 &
  host=$!
  window=$(timeout 60 xdotool search --sync --onlyvisible --class partcalc | head -1) || true
  if [[ -n $window ]]; then
    e2e_focus_window
    e2e_key alt+F4
  fi
  host_status cancel

  # Two copies at once, started as the host starts them; the second with a
  # user's own font. A panel shows the task list with the windows' icons.
  if command -v tint2 > /dev/null; then
    tint2 > "$work/tint2.log" 2>&1 &
  fi
  # The host's own window too, serving without a module.
  "$bin/partcalc-host" --profile "$work/serve-profile" --data "$sample/data" --serve --window \
    > "$work/serve.log" 2>&1 &
  server=$!
  timeout 60 xdotool search --sync --onlyvisible --class partcalc-host | head -1 > "$work/host.window" || true
  module=$root/usr/lib/partcalc/partcalc
  TESSARON_HOME=$work/profile XDG_CONFIG_HOME=$work/config "$module" /C_BASE DEMO \
    > "$work/first.log" 2>&1 &
  first=$!
  timeout 60 xdotool search --sync --onlyvisible --name "^Part calculation : 1( |$)" |
    head -1 > "$work/first.window" || true
  TESSARON_HOME=$work/profile XDG_CONFIG_HOME=$work/font-config "$module" /C_BASE DEMO \
    > "$work/second.log" 2>&1 &
  second=$!
  timeout 60 xdotool search --sync --onlyvisible --name "^Part calculation : 2( |$)" |
    head -1 > "$work/second.window" || true
  sleep 1
  for copy in first second host; do
    id=$(cat "$work/$copy.window")
    [[ -n $id ]] || continue
    xdotool getwindowgeometry --shell "$id" | sed -n 's/^WIDTH=//p' > "$work/$copy.width"
    xprop -id "$id" _NET_WM_ICON | head -c 200 > "$work/$copy.icon" || true
  done
  if [[ -n $shots ]]; then
    import -window root "$shots/package-two-copies.png" 2> /dev/null || true
  fi
  kill -TERM "$first" "$second" "$server" 2> /dev/null || true
  wait "$first" "$second" "$server" 2> /dev/null || true
  exit 0
fi

if [[ ! -f $build/CMakeCache.txt ]]; then
  echo "SKIPPED: no release build in $build: run cmake --preset release (or scripts/configure-release.sh)"
  exit 77
fi
build=$(cd "$build" && pwd)
work=$(mktemp -d)
# The unprivileged user's runs read the unpacked tree.
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# dpkg-buildpackage writes into debian/ and beside the source tree: it runs in
# a tree of its own that links the source's files and copies debian/.
mkdir "$work/src"
for entry in "$src"/*; do
  [[ $(basename "$entry") == debian ]] || ln -s "$entry" "$work/src/"
done
cp -r "$src/debian" "$work/src/debian"
if ! (cd "$work/src" && PARTCALC_BUILD_DIR=$build dpkg-buildpackage -b -uc -us -nc -d) \
  > "$work/dpkg-buildpackage.log" 2>&1; then
  tail -60 "$work/dpkg-buildpackage.log"
  echo "FAILED: dpkg-buildpackage" >&2
  exit 1
fi
deb=$(echo "$work"/partcalc_*.deb)
dbgsym=$(echo "$work"/partcalc-dbgsym_*.deb)
[[ -f $deb && -f $dbgsym ]] || {
  echo "FAILED: no package and debug symbols package made: $(ls "$work")" >&2
  exit 1
}
root=$work/root
dpkg -x "$deb" "$root"
dpkg-deb -e "$deb" "$work/control"

# The module finds everything beside its executable; the site's settings are
# conffiles; the desktop's files are in place.
for file in usr/lib/partcalc/{partcalc,libvokcomm.so,libvokcbf.so,partcalc.ini,partcalc.msg,partcalc.hlp,calc.ini} \
  etc/partcalc/{calc.ini,partcalc.ini} usr/share/applications/{partcalc,partcalc-host}.desktop \
  usr/share/icons/hicolor/scalable/apps/{partcalc,partcalc-host}.svg usr/share/mime/packages/partcalc.xml \
  usr/share/bash-completion/completions/{partcalc,partcalc-host,partcalc-check,partcalc-calc} \
  usr/share/doc/partcalc/{copyright,changelog.gz}; do
  [[ -e $root/$file ]] || fail "$file is missing"
done
[[ $(cat "$work/control/conffiles" 2> /dev/null) == $'/etc/partcalc/calc.ini\n/etc/partcalc/partcalc.ini' ]] ||
  fail "the conffiles are not the site's settings: $(cat "$work/control/conffiles" 2>&1)"
! grep -rqs ldconfig "$work/control" || fail "the package calls ldconfig: $(grep -rl ldconfig "$work/control")"
cmp -s "$root/etc/partcalc/partcalc.ini" "$src/sample/program/partcalc.ini" ||
  fail "the site's sheet list is not the sample's"

# Control fields, licence, debug symbols, compressed docs.
[[ $(dpkg-deb -f "$deb" Suggests) == *qt6-wayland* ]] || fail "qt6-wayland is not suggested"
description=$(dpkg-deb -f "$deb" Description)
for name in partcalc-host partcalc-check partcalc-calc; do
  [[ $description == *"$name"* ]] || fail "the description does not name $name"
done
grep -qx "License: Apache-2.0" "$root/usr/share/doc/partcalc/copyright" || fail "the copyright file names no Apache-2.0"
# (Listings are read whole: grep -q would end a pipe early, and pipefail.)
debug_files=$(dpkg-deb -c "$dbgsym")
grep -q "/usr/lib/debug/.build-id/.*\.debug$" <<< "$debug_files" || fail "no debug symbols in $dbgsym"
grep -q "usr/share/doc/partcalc-dbgsym -> partcalc" <<< "$debug_files" ||
  fail "the debug symbols package carries no copyright"
big=$(find "$root/usr/share/doc/partcalc" -type f ! -name '*.gz' ! -name copyright -size +4k)
[[ -z $big ]] || fail "docs not compressed: $big"

# Hardening from dpkg-buildflags on every program and library.
for elf in "$root"/usr/lib/partcalc/*; do
  [[ $(head -c 4 "$elf") == $'\x7fELF' ]] || continue
  grep -q "FLAGS.*\bNOW\b" <<< "$(readelf -d "$elf")" || fail "$(basename "$elf") is not linked with -z now"
  grep -q GNU_RELRO <<< "$(readelf -lW "$elf")" || fail "$(basename "$elf") has no RELRO"
done
grep -q __stack_chk_fail <<< "$(readelf --dyn-syms -W "$root/usr/lib/partcalc/partcalc")" ||
  fail "the module is built without the stack protector"
grep -q "__[a-z]*_chk\b" <<< "$(readelf --dyn-syms -W "$root/usr/lib/partcalc/libvokcomm.so")" ||
  fail "the protocol library is built without fortified functions"

# Programs, manual pages, desktop file, MIME type, completions.
for command in "$root"/usr/bin/*; do
  name=$(basename "$command")
  [[ -x $command ]] || fail "$name does not lead to a program"
  "$command" --help > "$work/help" 2>&1 || fail "$name --help exited with $?"
  head -1 "$work/help" | grep -qx "Usage: $name \[options\]\( .*\)\?" || fail "$name --help: $(head -1 "$work/help")"
  [[ $("$command" --version 2>&1) == "$name "[0-9]* ]] || fail "$name --version names no version"
  page=$root/usr/share/man/man1/$name.1.gz
  for section in OPTIONS EXAMPLES "EXIT STATUS" ENVIRONMENT FILES; do
    zcat "$page" 2> /dev/null | grep -q "^\.SH \"\?$section\"\?$" || fail "the manual page of $name has no $section"
  done
  ! zcat "$page" 2> /dev/null | grep -q -- "/tmp/" || fail "the manual page of $name names a folder in /tmp"
done
for desktop in "$root"/usr/share/applications/*.desktop; do
  desktop-file-validate "$desktop" > "$work/desktop.log" 2>&1 || fail "$(basename "$desktop"): $(cat "$work/desktop.log")"
  grep -qx "NoDisplay=true" "$desktop" || fail "$(basename "$desktop") is not hidden"
done
mkdir -p "$work/mime/packages"
cp /usr/share/mime/packages/freedesktop.org.xml "$root/usr/share/mime/packages/partcalc.xml" "$work/mime/packages/"
update-mime-database "$work/mime" > /dev/null 2>&1 || fail "update-mime-database refused the MIME type"
grep -q "^[0-9]*:application/x-partcalc-calculation:\*\.cal$" "$work/mime/globs2" 2> /dev/null ||
  fail ".cal files get no type of their own"
completions() { # completions WORD...: what bash completes for the last word
  PATH=$root/usr/bin:$PATH PARTCALC_SITE_CONFIG=$root/etc/partcalc bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$0"
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    prev=""
    (($# > 1)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    _partcalc "$1" "${COMP_WORDS[COMP_CWORD]}" "$prev"
    printf "%s\n" "${COMPREPLY[@]}"' "$root/usr/share/bash-completion/completions/partcalc" "$@" 2>&1
}
[[ $(completions partcalc-host --datafile he) == hexbolt ]] ||
  fail "no sheet name completed: $(completions partcalc-host --datafile he)"
[[ $(completions partcalc-calc --sheet w) == washer ]] || fail "no sheet completed for partcalc-calc"
completions partcalc-check --sheet- | grep -qx -- "--sheet-list" || fail "no option completed for partcalc-check"
completions partcalc-host --dat | grep -qx -- "--datafile" || fail "no option completed for partcalc-host"

# The unpacked checker checks the site's sheet list against the unpacked data.
mkdir -p "$work/check-profile"
printf '[DataBases]\nVokData=%s\n' "$root/usr/share/partcalc/sample/data" > "$work/check-profile/Tessaron.INI"
PARTCALC_SITE_CONFIG=$root/etc/partcalc "$root/usr/bin/partcalc-check" --profile "$work/check-profile" \
  --standard ISO --language en --strict > "$work/check.log" 2>&1 ||
  fail "the unpacked checker finds mistakes in its sample: $(cat "$work/check.log")"

# What the runs below must leave as it is.
snapshot() { find "$root/usr" "$root/etc" -printf '%P %y %s %m %T@\n' | sort; }
snapshot > "$work/before"

# A program folder of one's own: the sample's, with a title of its own; a
# user's font for the second copy.
cp -r "$root/usr/share/partcalc/sample/program" "$work/own"
sed -i 's/^0 *:.*/0    : Own installation/' "$work/own/partcalc.msg"
mkdir -p "$work/font-config/partcalc"
printf '[Font]\nName=DejaVu Serif\nSize=12\n' > "$work/font-config/partcalc/calc.ini"
"$e2e/e2e_session.sh" "$work" bash "$0" "$src" "$build" "$e2e" "$shots" --inside "$work" || true
for log in "$work"/*.log; do
  echo "== $(basename "$log")"
  tail -40 "$log"
done
# shellcheck source=../e2e/e2e_lib.sh
source "$e2e/e2e_lib.sh"
e2e_check_logs
grep -q "Own installation" "$work/title" 2> /dev/null ||
  fail "the module did not show the own program folder's title: $(cat "$work/title" 2> /dev/null)"
e2e_final confirm.log | grep -q "return code 1 (confirmed)" || fail "the unpacked module did not confirm"
e2e_final confirm.log | grep -qx "  d = 12 mm" || fail "d did not come back"
e2e_final confirm.log | grep -qx "  As = 84.3 mm2" || fail "the computed stress area did not come back"
[[ $(cat "$work/confirm.status" 2> /dev/null) == 0 ]] || fail "confirmed, the host exited with $(cat "$work/confirm.status" 2>&1)"
e2e_final cancel.log | grep -q "return code 0 (cancelled)" || fail "closing the window did not cancel"
[[ $(cat "$work/cancel.status" 2> /dev/null) == 1 ]] || fail "cancelled, the host exited with $(cat "$work/cancel.status" 2>&1)"
grep -qx "VokData=$root/usr/share/partcalc/sample/data" "$work/default-config/tessaron/Tessaron.INI" ||
  fail "the host's default profile does not name the installed sample"
for copy in first second host; do
  [[ -s $work/$copy.window ]] || fail "the $copy window did not appear (the copies with their numbers)"
  grep -q "_NET_WM_ICON(CARDINAL)" "$work/$copy.icon" 2> /dev/null || fail "the $copy window carries no icon"
done
width1=$(cat "$work/first.width" 2> /dev/null || echo 0)
width2=$(cat "$work/second.width" 2> /dev/null || echo 0)
((width2 > width1 * 11 / 10)) || fail "the user's font (size 12) did not widen the form: $width1 and $width2 pixels"

# As an unprivileged user: the instance counter in the user's runtime folder.
if [[ $(id -u) == 0 ]] && id nobody > /dev/null 2>&1; then
  user=$work/user
  mkdir -p "$user/run" "$user/config" "$user/profile/temp"
  printf '[DataBases]\nVokData=%s\nTemp=%s\n' "$root/usr/share/partcalc/sample/data" "$user/profile/temp" \
    > "$user/profile/Tessaron.INI"
  chown -R nobody "$user"
  chmod 700 "$user/run"
  as_user() {
    runuser -u nobody -- env HOME="$user" XDG_CONFIG_HOME="$user/config" XDG_RUNTIME_DIR="$user/run" \
      TESSARON_HOME="$user/profile" PARTCALC_SITE_CONFIG="$root/etc/partcalc" QT_QPA_PLATFORM=offscreen \
      "$root/usr/lib/partcalc/partcalc" /C_BASE DEMO > /dev/null 2>&1 &
  }
  counter=$user/run/partcalc/tasks.ini
  counted() { # counted N: waits until the counter stands at N
    for _ in $(seq 100); do
      grep -qs "^partcalc=$1$" "$counter" && return
      sleep 0.2
    done
    fail "the user's copy did not count $1: $(cat "$counter" 2>&1)"
  }
  as_user
  first=$!
  counted 1
  as_user
  second=$!
  counted 2
  kill -TERM "$first" "$second" 2> /dev/null || true
  wait "$first" "$second" 2> /dev/null || true
  [[ $(stat -c %U "$counter" 2> /dev/null) == nobody ]] || fail "the counter is not the user's"
else
  echo "not root: the unprivileged user's run is left out"
fi

snapshot > "$work/after"
diff "$work/before" "$work/after" > "$work/changed" || fail "files under /usr or /etc changed: $(cat "$work/changed")"

# lintian, pedantic: tags named in lintian-accepted.txt are explained in
# docs/packaging.md.
accepted=$(dirname "$0")/lintian-accepted.txt
if ! lintian --pedantic --fail-on error,warning,info,pedantic \
  --suppress-tags-from-file <(sed 's/#.*//' "$accepted") "$deb" "$dbgsym" > "$work/lintian.txt" 2>&1; then
  fail "lintian reports: $(cat "$work/lintian.txt")"
fi
cat "$work/lintian.txt"

((failures == 0)) || exit 1
echo "PASSED"
