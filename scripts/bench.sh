#!/usr/bin/env bash
# Builds the benchmarks of the release preset, runs them and prints each figure
# next to its floor measured in the same run, with the goal and whether it is
# met.
#   scripts/bench.sh [repetitions, default 5]
#   scripts/bench.sh --instructions
# Medians of the repetitions. Times are wall-clock, so the machine should be
# otherwise idle. The start-ups run on Qt's offscreen platform and again under
# a virtual X display with a window manager and a session bus
# (tests/e2e/e2e_session.sh), as on a desktop.
# --instructions runs each start-up once under callgrind (offscreen) and
# prints the instructions instead, which do not depend on the machine's load.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=times
repetitions=5
if [[ ${1:-} == --instructions ]]; then
  mode=instructions
  repetitions=1
elif [[ -n ${1:-} ]]; then
  repetitions=$1
fi

benchmarks=(startup_bench catalog_load_bench tab_change_bench confirm_bench ini_read_bench
  data_library_bench checks_bench results_bench)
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
  awk -v prefix="$1" -v single=$((repetitions == 1)) '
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

if [[ $mode == instructions ]]; then
  PARTCALC_BENCH_INSTRUCTIONS=1 run startup_bench --benchmark_min_time=0.0001
else
  run startup_bench
  run_on_display startup_bench
  run catalog_load_bench --benchmark_filter='Cold/254|ReadCatalogueFiles'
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
    if (value == "" || floor == "") { printf "%-46s %s\n", what, "(not measured)"; return }
    ratio = value / floor
    verdict = ""
    if (goal != "") {
      limit = substr(goal, 3) + 0
      if (goal ~ /x$/) verdict = ratio <= limit ? "met" : "NOT met"
      else verdict = value <= (goal ~ /ms$/ ? limit * 1000 : limit) ? "met" : "NOT met"
    }
    printf "%-46s %10s %10s  %-34s %6.2f  %-9s %s\n", what, show(value, unit),
           show(floor, unit), floorName, ratio, goal, verdict
  }
  function startups(p, label, unit,   s, g, key) {
    s = p "BM_StartupSample|"; g = p "BM_StartupGenerated/254|"
    key = unit == "M" ? "_Minstr" : "_ms"
    row("start-up, sample" label, v[s "module" key], "same widgets, plain Qt",
        v[s "plain" key], "<=1.05x", unit)
    row("start-up, sample" label, v[s "module" key], "bare window with text",
        v[s "bare" key], "", unit)
    row("start-up, 254 sheets x 40" label, v[g "module" key], "same widgets, plain Qt",
        v[g "plain" key], "<=1.2x", unit)
    row("start-up, 254 sheets x 40" label, v[g "module" key], "bare window with text",
        v[g "bare" key], "", unit)
    if (unit == "M") return
    row("peak memory, sample" label, v[s "module_peak_MiB"], "same widgets, plain Qt",
        v[s "plain_peak_MiB"], "", "MiB")
    row("peak memory, 254 sheets" label, v[g "module_peak_MiB"], "same widgets, plain Qt",
        v[g "plain_peak_MiB"], "<=40 MiB", "MiB")
  }
  END {
    printf "%-46s %10s %10s  %-34s %6s  %-9s %s\n", "figure", "value", "floor", "floor is",
           "ratio", "goal", ""
    if (mode == "instructions") {
      startups("", " (instructions)", "M")
      exit
    }
    startups("", ", offscreen", "us")
    startups("x11:", ", X11 + bus", "us")
    row("catalogue loading alone, 254 sheets, cold", v["BM_LoadCatalogueCold/254/iterations:5|time"],
        "reading its files", v["BM_ReadCatalogueFiles/254/iterations:5|time"], "<=40 ms", "us")
    row("tab change, 30 rows and 4 buttons", v["BM_TabChangeThirtyRows|time"], "one 60 Hz frame",
        16667, "<=1x", "us")
    row("confirm, 16 rows and 200 computed values", v["BM_ConfirmTwoHundredComputedValues|time"],
        "one ini-layer update, as many keys", v["BM_IniOnlyFloor|time"], "<=2.5x", "us")
    row("ini read, cached", v["BM_ReadKeyCached|time"], "parse of the file",
        v["BM_ParseFile|time"], "", "us")
    row("ini read, file changed", v["BM_ReadKeyAfterChange|time"], "parse of the file",
        v["BM_ParseFile|time"], "", "us")
    row("data library, 40 keys set, 200 values read", v["BM_SetAllKeysReadAllComputed|time"],
        "opening the file", v["BM_OpenUncached|time"], "", "us")
    row("60 passing proofs", v["BM_CalculateSixtyPassingProofs|time"], "one 60 Hz frame", 16667,
        "", "us")
    row("results pane after a key, 200 values", v["BM_RecomputeAfterKeystroke|time"],
        "a quarter of a 60 Hz frame", 4167, "<=1x", "us")
    row("extender click, 255 actions", v["BM_ExtenderClick255Actions|time"], "one 60 Hz frame",
        16667, "", "us")
    row("catalogue check, 254 sheets", v["BM_CheckCatalogue/254|time"], "loading them",
        v["BM_LoadCatalogueFloor/254|time"], "", "us")
    p = v["BM_RecalculateProtocol|time"]; f = v["BM_IniOnlyProtocolFloor|time"]
    row("partcalc-calc --store, one bolt protocol", p, "ini layer, same keys", f, "", "us")
    if (p > 0 && f > 0)
      printf "%-46s %10.0f %10.0f  %-34s\n", "  protocols recalculated per second", 1e6 / p,
             1e6 / f, "ini layer, same keys"
  }' "$results"
