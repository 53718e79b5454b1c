#!/usr/bin/env bash
# Builds the benchmarks of the release preset, runs them and prints each figure
# next to its floor measured in the same run, with the goal and whether it is
# met.
#   scripts/bench.sh [repetitions, default 5]
#   scripts/bench.sh --instructions      only the instruction counts
#   scripts/bench.sh --times [repetitions] only the times
# First the instructions: each start-up once under callgrind (offscreen), and
# the catalogue's loading (from the cache and cold) against reading its files;
# they do not depend on the machine's load. Then the times, medians of the
# repetitions: processor time (user and system) and wall-clock time, which
# wants an otherwise idle machine. The start-ups run on Qt's offscreen platform
# and again under a virtual X display with a window manager and a session bus
# (tests/e2e/e2e_session.sh), as on a desktop; the two are reported apart, as
# the X11 connection adds a wait the offscreen platform does not have.
#
# The start-up floors: "module's tricks" is plain Qt building the same widgets
# the way the module builds them (its tab bar, its shared completer); "plain
# Qt way" builds them as a plain Qt program does (QTabBar, setEditable), which
# costs more than the module at 254 sheets; "bare window" is one window with a
# line of text. "module" starts with its catalogue cache filled, "module, cache
# cold" with an empty one (the first start after a change).
set -euo pipefail
cd "$(dirname "$0")/.."
mode=both
repetitions=5
if [[ ${1:-} == --instructions ]]; then
  mode=instructions
elif [[ ${1:-} == --times ]]; then
  mode=times
  repetitions=${2:-5}
elif [[ -n ${1:-} ]]; then
  repetitions=$1
fi

benchmarks=(startup_bench catalog_load_bench tab_change_bench confirm_bench ini_read_bench
  data_library_bench checks_bench results_bench checker_bench calc_bench)
bash scripts/setup.sh >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release --target "${benchmarks[@]}" >/dev/null
bin=$PWD/build/release/bin
results=$(mktemp)
work=$(mktemp -d)
trap 'rm -rf "$results" "$work"' EXIT

# Benchmark output to lines of name<TAB>figure<TAB>value: "time" in
# microseconds, and each counter (*_ms as microseconds too).
parse() {
  awk -v prefix="$1" -v single=$((${2:-$repetitions} == 1)) '
    function number(text) {
      factor = 1
      if (text ~ /k$/) factor = 1e3; else if (text ~ /M$/) factor = 1e6
      else if (text ~ /G$/) factor = 1e9
      return (text + 0) * factor
    }
    (single && $1 ~ /^BM_/) || $1 ~ /_median$/ {
      name = $1; sub(/_median$/, "", name); sub(/\/real_time$/, "", name)
      name = prefix name
      factor = ($3 == "ns") ? 0.001 : ($3 == "ms") ? 1000 : ($3 == "s") ? 1e6 : 1
      printf "%s\ttime\t%.3f\n", name, $2 * factor
      factor = ($5 == "ns") ? 0.001 : ($5 == "ms") ? 1000 : ($5 == "s") ? 1e6 : 1
      printf "%s\tcpu\t%.3f\n", name, $4 * factor
      for (i = 4; i <= NF; ++i) {
        if (split($i, pair, "=") == 2) {
          value = number(pair[2])
          if (pair[1] ~ /_ms$/) value *= 1000
          printf "%s\t%s\t%.3f\n", name, pair[1], value
        }
      }
    }' >>"$results"
}

run() {
  echo "running $1 ..." >&2
  QT_QPA_PLATFORM=offscreen "$bin/$1" --benchmark_repetitions="$repetitions" \
    --benchmark_report_aggregates_only=true --benchmark_color=false "${@:2}" 2>/dev/null |
    parse ""
}

# The start-ups again on a virtual display with a window manager and a session
# bus; their names get the prefix "x11:".
run_on_display() {
  echo "running $1 on a virtual display ..." >&2
  mkdir -p "$work/x11"
  env -u QT_QPA_PLATFORM bash tests/e2e/e2e_session.sh "$work/x11" "$bin/$1" \
    --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
    --benchmark_color=false "${@:2}" 2>/dev/null | parse "x11:"
}

# The instructions of one function of a benchmark, per call: callgrind
# collects only inside it, and the benchmark makes `calls` of them.
#   collect NAME BENCHMARK FILTER FUNCTION CALLS
collect() {
  echo "counting $1 ..." >&2
  local out=$work/callgrind.out total
  total=$(valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect="$4" \
    "$bin/$2" --benchmark_filter="$3" 2>&1 >/dev/null | awk '/Collected :/ { print $NF }')
  [[ -n $total ]] && printf "%s\tMinstr\t%.3f\n" "$1" "$(echo "$total / $5 / 1000000" | bc -l)" >>"$results"
}

if [[ $mode != times ]]; then
  echo "counting startup_bench ..." >&2
  PARTCALC_BENCH_INSTRUCTIONS=1 QT_QPA_PLATFORM=offscreen "$bin/startup_bench" \
    --benchmark_min_time=0.0001 --benchmark_color=false 2>/dev/null | parse "" 1
  collect load_cached catalog_load_bench 'Cached/254' '*TimedLoad*' 5
  collect load_cold catalog_load_bench 'Cold/254' '*TimedLoad*' 5
  collect read_files catalog_load_bench 'ReadCatalogueFiles/254' '*ReadEveryFile*' 5
fi
if [[ $mode != instructions ]]; then
  run startup_bench
  run_on_display startup_bench
  run catalog_load_bench --benchmark_filter='Cold/254|Cached/254|ReadCatalogueFiles'
  run tab_change_bench
  run confirm_bench
  run ini_read_bench
  run data_library_bench
  run checks_bench
  run results_bench
  run checker_bench
  run calc_bench
fi

awk -F'\t' -v mode="$mode" '
  { v[$1 "|" $2] = $3 }
  function show(value, unit) {
    if (unit == "MiB") return sprintf("%.1f MiB", value)
    if (unit == "M") return sprintf("%.1f M", value)
    return value >= 1000 ? sprintf("%.1f ms", value / 1000) : sprintf("%.1f us", value)
  }
  # A goal is "<=R x" (the ratio to the floor) or "<=N ms" / "<=N MiB".
  function row(what, value, floorName, floor, goal, unit,   ratio, limit, verdict) {
    if (value == "" || floor == "") { printf "%-50s %s\n", what, "(not measured)"; return }
    ratio = value / floor
    verdict = ""
    if (goal != "") {
      limit = substr(goal, 3) + 0
      if (goal ~ /x$/) verdict = ratio <= limit ? "met" : "NOT met"
      else verdict = value <= (goal ~ /ms$/ ? limit * 1000 : limit) ? "met" : "NOT met"
    }
    printf "%-50s %10s %10s  %-24s %6.2f  %-9s %s\n", what, show(value, unit),
           show(floor, unit), floorName, ratio, goal, verdict
  }
  # The start-ups of one catalogue: figure is "_Minstr", "_cpu_ms" or "_ms".
  function startup(p, bm, what, goal, figure, unit,   k) {
    k = p bm "|"
    row(what, v[k "module" figure], "module'"'"'s tricks", v[k "plain" figure], goal, unit)
    row(what, v[k "module" figure], "plain Qt way", v[k "naive" figure], "", unit)
    row(what, v[k "module" figure], "bare window", v[k "bare" figure], "", unit)
    row(what ", cache cold", v[k "module_cold" figure], "module'"'"'s tricks",
        v[k "plain" figure], "", unit)
  }
  function startups(p, label, figure, unit) {
    startup(p, "BM_StartupSample", "start-up, sample" label, "<=1.05x", figure, unit)
    startup(p, "BM_StartupGenerated/254", "start-up, 254 sheets x 40" label, "<=1.2x", figure, unit)
  }
  function memory(p, label) {
    row("peak memory, sample" label, v[p "BM_StartupSample|module_peak_MiB"], "module'"'"'s tricks",
        v[p "BM_StartupSample|plain_peak_MiB"], "", "MiB")
    row("peak memory, 254 sheets" label, v[p "BM_StartupGenerated/254|module_peak_MiB"],
        "module'"'"'s tricks", v[p "BM_StartupGenerated/254|plain_peak_MiB"], "<=40 MiB", "MiB")
  }
  function header(title) {
    printf "\n%s\n%-50s %10s %10s  %-24s %6s  %-9s %s\n", title, "figure", "value", "floor",
           "floor is", "ratio", "goal", ""
  }
  END {
    if (mode != "times") {
      header("Instructions (callgrind, offscreen; the machine'"'"'s load does not change them)")
      startups("", "", "_Minstr", "M")
      row("catalogue loading, 254 sheets, from the cache", v["load_cached|Minstr"],
          "reading its files", v["read_files|Minstr"], "", "M")
      row("catalogue loading, 254 sheets, cold", v["load_cold|Minstr"], "reading its files",
          v["read_files|Minstr"], "", "M")
    }
    if (mode == "instructions") exit
    header("Processor time (user + system)")
    startups("", ", offscreen", "_cpu_ms", "us")
    startups("x11:", ", X11 + bus", "_cpu_ms", "us")
    row("catalogue loading, 254 sheets, from the cache", v["BM_LoadCatalogueCached/254/iterations:5|cpu"],
        "reading its files", v["BM_ReadCatalogueFiles/254/iterations:5|cpu"], "<=10 ms", "us")
    row("catalogue loading, 254 sheets, cold", v["BM_LoadCatalogueCold/254/iterations:5|cpu"],
        "reading its files", v["BM_ReadCatalogueFiles/254/iterations:5|cpu"], "<=40 ms", "us")
    row("catalogue check, 254 sheets", v["BM_CheckCatalogue/254|cpu"], "loading them",
        v["BM_LoadCatalogueFloor/254|cpu"], "<=2000 ms", "us")
    row("catalogue check, chain of 8,000 computed values", v["BM_CheckChain/8000|cpu"],
        "loading it", v["BM_LoadChainFloor/8000|cpu"], "", "us")
    row("partcalc-calc --store, 1,000 protocols in TEMP", v["BM_RecalculateProtocols|cpu"],
        "ini layer, same keys", v["BM_IniOnlyProtocolFloor|cpu"], "", "us")

    header("Wall-clock time")
    startups("", ", offscreen", "_ms", "us")
    startups("x11:", ", X11 + bus", "_ms", "us")
    memory("", ", offscreen")
    memory("x11:", ", X11 + bus")
    row("catalogue loading, 254 sheets, from the cache", v["BM_LoadCatalogueCached/254/iterations:5|time"],
        "reading its files", v["BM_ReadCatalogueFiles/254/iterations:5|time"], "<=10 ms", "us")
    row("catalogue loading, 254 sheets, cold", v["BM_LoadCatalogueCold/254/iterations:5|time"],
        "reading its files", v["BM_ReadCatalogueFiles/254/iterations:5|time"], "<=40 ms", "us")
    row("tab change, 30 rows and 4 buttons", v["BM_TabChangeThirtyRows|time"], "one 60 Hz frame",
        16667, "<=1x", "us")
    row("confirm, 16 rows and 200 computed values", v["BM_ConfirmTwoHundredComputedValues|time"],
        "one ini-layer update", v["BM_IniOnlyFloor|time"], "<=2.5x", "us")
    row("ini read, cached", v["BM_ReadKeyCached|time"], "parse of the file",
        v["BM_ParseFile|time"], "", "us")
    row("ini read, file changed", v["BM_ReadKeyAfterChange|time"], "parse of the file",
        v["BM_ParseFile|time"], "", "us")
    row("data library, 40 keys set, 200 values read", v["BM_SetAllKeysReadAllComputed|time"],
        "opening the file", v["BM_OpenUncached|time"], "", "us")
    row("60 passing proofs", v["BM_CalculateSixtyPassingProofs|time"], "one 60 Hz frame", 16667,
        "", "us")
    row("results pane after a key, 200 values", v["BM_RecomputeAfterKeystroke|time"],
        "quarter of a 60 Hz frame", 4167, "<=1x", "us")
    row("extender click, 255 actions", v["BM_ExtenderClick255Actions|time"], "one 60 Hz frame",
        16667, "", "us")
    row("catalogue check, 254 sheets", v["BM_CheckCatalogue/254|time"], "loading them",
        v["BM_LoadCatalogueFloor/254|time"], "<=2000 ms", "us")
    row("catalogue check, chain of 8,000 computed values", v["BM_CheckChain/8000|time"],
        "loading it", v["BM_LoadChainFloor/8000|time"], "", "us")
    p = v["BM_RecalculateProtocols|time"]; f = v["BM_IniOnlyProtocolFloor|time"]
    row("partcalc-calc --store, 1,000 protocols in TEMP", p, "ini layer, same keys", f,
        "<=1000 ms", "us")
    if (p > 0 && f > 0)
      printf "%-50s %10.0f %10.0f  %-24s\n", "  protocols recalculated per second", 1e9 / p,
             1e9 / f, "ini layer, same keys"
  }' "$results"
