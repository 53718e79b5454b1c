#!/usr/bin/env bash
# Runs every fuzz target of the sanitizer build for a longer time, one after
# the other, and prints a table of executions, coverage and crashes.
#   scripts/fuzz-long.sh [seconds per target, default 600] [target ...]
# The sanitizer build's folder can be given in PARTCALC_BUILD.
# The work corpus grows in <build>/fuzz/corpus/<target>; crashes land in
# <build>/fuzz/artifacts-long/. Logs go to <build>/fuzz/logs/<target>.log.
set -euo pipefail
seconds=${1:-600}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PARTCALC_BUILD:-$root/build/sanitize}
targets=(ini_text_fuzz number_text_fuzz message_line_fuzz data_file_fuzz protocol_fuzz
         checks_proof_fuzz checks_extender_fuzz checker_fuzz)
if (($# > 1)); then
  targets=("${@:2}")
fi
declare -A seeds=([ini_text_fuzz]=ini_text [number_text_fuzz]=number_text
                  [message_line_fuzz]=message_line [data_file_fuzz]=data_file
                  [protocol_fuzz]=protocol_text [checks_proof_fuzz]=checks_proof
                  [checks_extender_fuzz]=checks_extender [checker_fuzz]=checker)

# Copies of the binaries, so a rebuild during the run does not pull them away.
bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
mkdir -p "$build/fuzz/logs" "$build/fuzz/artifacts-long"
for t in "${targets[@]}"; do
  cp "$build/bin/$t" "$bin/"
done

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
printf '%-22s %8s %12s %8s %8s %8s %8s\n' target seconds executions exec/s cov features crashes
for t in "${targets[@]}"; do
  log=$build/fuzz/logs/$t.log
  work=$build/fuzz/corpus/$t
  mkdir -p "$work"
  before=$(find "$build/fuzz/artifacts-long" -name "$t-*" | wc -l)
  set +e
  "$bin/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz/artifacts-long/$t-" "$work" "$root/fuzz/corpus/${seeds[$t]}" \
    >"$log" 2>&1
  set -e
  after=$(find "$build/fuzz/artifacts-long" -name "$t-*" | wc -l)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  printf '%-22s %8s %12s %8s %8s %8s %8s\n' "$t" "$seconds" "${runs:-?}" "${rate:-?}" "${cov:-?}" \
    "${ft:-?}" "$((after - before))"
done
