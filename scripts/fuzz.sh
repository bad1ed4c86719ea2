#!/usr/bin/env bash
# Runs every fuzz target (tests/fuzz/fuzz_*.cpp) for the given number of
# seconds (default 30), as many at a time as there are cores, in the checked
# build <build folder>-checked (made first when needed; build folder default
# build). Each target starts from its seeds in tests/fuzz/corpus/<reader>/ and
# keeps what it learns in <build folder>-checked/fuzz/<reader>/. Prints the
# executions and executions per second of each; exits non-zero when a target
# found a crash, a leak, a hang or a broken property (the input that shows it
# is saved in <build folder>-checked/fuzz/, to be kept in the corpus once mended).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
build_dir="${2:-build}-checked"
scripts/setup.sh "$build_dir" checked >/dev/null

work="$build_dir/fuzz"
mkdir -p "$work"
targets=()
for src in tests/fuzz/fuzz_*.cpp; do
    targets+=("$(basename "$src" .cpp)")
done

run_one() {
    local name="$1" reader="${1#fuzz_}"
    mkdir -p "$work/$reader"
    # Allocation stacks are not recorded while fuzzing (they cost half the
    # speed); a finding's input replays with them afterwards.
    ASAN_OPTIONS="malloc_context_size=0:detect_leaks=1" \
        "$build_dir/tests/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$work/$reader-" \
        "$work/$reader" "tests/fuzz/corpus/$reader" >"$work/$reader.log" 2>&1
}
export -f run_one
export work build_dir seconds

status=0
printf '%s\n' "${targets[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run_one {}' || status=1

printf '%-22s %14s %10s\n' target executions exec/s
for name in "${targets[@]}"; do
    log="$work/${name#fuzz_}.log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    printf '%-22s %14s %10s\n' "$name" "${runs:-?}" "${speed:-?}"
    if grep -qE 'SUMMARY:|ERROR:|runtime error:|^fuzz: ' "$log"; then
        echo "$name found a problem; see $log:" >&2
        grep -E 'SUMMARY:|ERROR:|runtime error:|^fuzz: |Test unit written' "$log" >&2 || true
        status=1
    fi
done
exit $status
