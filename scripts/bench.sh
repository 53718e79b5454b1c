#!/usr/bin/env bash
# Builds the release preset and runs every benchmark, then prints each figure
# next to its floor measured in the same run, with the goal.
#   scripts/bench.sh [repetitions, default 5]
# Medians of the repetitions; times are wall-clock. The machine should be
# otherwise idle: the start-up figures time whole processes.
set -euo pipefail
cd "$(dirname "$0")/.."
repetitions=${1:-5}

bash scripts/setup.sh >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release >/dev/null
bin=build/release/bin
results=$(mktemp)
trap 'rm -f "$results"' EXIT

# name<TAB>median real time in microseconds, one line per benchmark.
run() {
  echo "running $1 ..." >&2
  QT_QPA_PLATFORM=offscreen "$bin/$1" --benchmark_repetitions="$repetitions" \
    --benchmark_report_aggregates_only=true --benchmark_color=false "${@:2}" 2>/dev/null |
    awk -v single=$((repetitions == 1)) '(single && $1 ~ /^BM_/) || $1 ~ /_median$/ {
        name = $1; sub(/_median$/, "", name); sub(/\/real_time$/, "", name)
        factor = ($3 == "ns") ? 0.001 : ($3 == "ms") ? 1000 : ($3 == "s") ? 1e6 : 1
        printf "%s\t%.3f\n", name, $2 * factor }' >>"$results"
}
run catalog_load_bench --benchmark_filter='Startup|Cold/254'
run tab_change_bench
run confirm_bench
run ini_read_bench
run data_library_bench
run checks_bench
run results_bench
run checker_bench
run calc_bench

awk -F'\t' '
  { t[$1] = $2 }
  function show(v) { return v >= 1000 ? sprintf("%.1f ms", v / 1000) : sprintf("%.1f us", v) }
  function row(what, value, floorName, floor, goal) {
    if (value == "" || floor == "") { printf "%-44s %s\n", what, "(not measured)"; return }
    ratio = value / floor
    printf "%-44s %10s %10s  %-26s %6.2f  %-8s %s\n", what, show(value), show(floor), floorName,
           ratio, goal, (goal == "" ? "" : (ratio <= substr(goal, 3) + 0 ? "met" : "NOT met"))
  }
  END {
    bare = t["BM_BareQtWindowStartup"]
    printf "%-44s %10s %10s  %-26s %6s  %-8s %s\n", "figure", "value", "floor", "floor is", "ratio",
           "goal", ""
    row("start-up, sample installation", t["BM_ModuleStartupSample"], "bare Qt window", bare, "<=1.1")
    row("start-up, 5 generated sheets", t["BM_ModuleStartup/5"], "bare Qt window", bare, "")
    row("start-up, 254 sheets", t["BM_ModuleStartup/254"], "bare Qt window", bare, "<=1.5")
    row("catalogue loading, 254 sheets, cold", t["BM_LoadCatalogueCold/254/iterations:5"],
        "bare Qt window", bare, "")
    row("tab change, 30 rows and 4 buttons", t["BM_TabChangeThirtyRows"], "one 60 Hz frame",
        16667, "<=1")
    row("confirm, 16 rows and 200 computed values", t["BM_ConfirmTwoHundredComputedValues"],
        "ini layer, as many keys", t["BM_IniOnlyFloor"], "<=2")
    row("ini read, cached", t["BM_ReadKeyCached"], "parse of the file", t["BM_ParseFile"], "")
    row("ini read, file changed", t["BM_ReadKeyAfterChange"], "parse of the file",
        t["BM_ParseFile"], "")
    row("data library, 40 keys set, 200 values read", t["BM_SetAllKeysReadAllComputed"],
        "opening the file", t["BM_OpenUncached"], "")
    row("60 passing proofs", t["BM_CalculateSixtyPassingProofs"], "one 60 Hz frame", 16667, "")
    row("results pane after a key, 200 values", t["BM_RecomputeAfterKeystroke"],
        "a quarter of a 60 Hz frame", 4167, "<=1")
    row("catalogue check, 254 sheets", t["BM_CheckCatalogue/254"], "loading them",
        t["BM_LoadCatalogueFloor/254"], "")
    row("extender click, 255 actions", t["BM_ExtenderClick255Actions"], "one 60 Hz frame", 16667,
        "")
    row("partcalc-calc --store, one bolt protocol", t["BM_RecalculateProtocol"],
        "ini layer, same keys", t["BM_IniOnlyProtocolFloor"], "")
    if (t["BM_RecalculateProtocol"] > 0 && t["BM_IniOnlyProtocolFloor"] > 0)
      printf "%-44s %10.0f %10.0f  %-26s\n", "  protocols recalculated per second",
             1e6 / t["BM_RecalculateProtocol"], 1e6 / t["BM_IniOnlyProtocolFloor"],
             "ini layer, same keys"
  }' "$results"
