#!/usr/bin/env bash
# Fails, naming file and line, when a source file includes from a layer above
# its own or a Qt header below the windows. The layers, lowest first:
#   util < session < catalog < checks < form model < widgets and services < app
# The checker and the headless calculator sit with the form model: they may use
# every Qt-free layer. The host's libraries use util alone; the host simulator
# plays the host and may use util, the libraries' own headers and Qt.
# Usage: check_layers.sh ROOT
set -euo pipefail
cd "$1"

find src hostlibs host -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) 2>/dev/null |
  sort | xargs grep -HnE '^[[:space:]]*#[[:space:]]*include' /dev/null |
  awk '
    function rank(path) {
      if (path ~ /^src\/util\//) return 0
      if (path ~ /^src\/session\//) return 1
      if (path ~ /^src\/catalog\//) return 2
      if (path ~ /^src\/checks\//) return 3
      if (path ~ /^src\/(forms\/model|checker|calc)\//) return 4
      if (path ~ /^src\/(forms|services)\//) return 5
      if (path ~ /^src\/app\//) return 6
      if (path ~ /^hostlibs\//) return "hostlib"
      if (path ~ /^host\//) return "host"
      return ""
    }
    function report(text) { print text; failed = 1 }
    {
      split($0, part, ":")
      file = part[1]; line = part[2]
      own = rank(file)
      if (own == "") next
      if (match($0, /include[[:space:]]*<Q/)) {
        if (own == "hostlib") report(file ":" line ": a Qt header in the host'"'"'s libraries")
        else if (own != "host" && own < 5) report(file ":" line ": a Qt header below the windows")
        next
      }
      if (!match($0, /"[^"]+"/)) next
      target = substr($0, RSTART + 1, RLENGTH - 2)
      if (target !~ /\//) next
      if (own == "hostlib" || own == "host") {
        if (target !~ /^util\//)
          report(file ":" line ": includes " target "; the host'"'"'s side uses util alone")
        next
      }
      other = rank("src/" target)
      if (other != "" && other + 0 > own + 0)
        report(file ":" line ": includes " target " from a layer above its own")
    }
    END { exit failed }
  '
