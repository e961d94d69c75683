#!/bin/bash
# Runs every fuzz target for a while, at most three at a time, each on a
# scratch copy of its seed corpus. Findings land in build/fuzz/findings/.
#   fuzz/run.sh [seconds per target, default 240] [targets...]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
bin=${BASALT_FUZZ_BIN:-$here/../build/fuzz/fuzz}
seconds=${1:-240}
[ $# -gt 0 ] && shift
targets=${*:-$(cd "$here" && ls fuzz_*.cpp | sed 's/\.cpp$//')}
out=$bin/../findings
# rapidjson's own stack arithmetic trips clang's pointer-overflow check.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-suppressions=$here/ubsan.supp:halt_on_error=1}
mkdir -p "$out"
run_one() {
    name=$1
    work=$out/$name
    mkdir -p "$work/corpus"
    cp -n "$here/corpus/$name"/* "$work/corpus/" 2>/dev/null || true
    "$bin/$name" "$work/corpus" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
        -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$work/" >"$work/log" 2>&1 || true
    printf '%s: %s\n' "$name" "$(grep -E 'stat::number_of_executed_units|^==.*ERROR|deadly signal' "$work/log" | tr '\n' ' ')"
}
running=0
for name in $targets; do
    run_one "$name" &
    running=$((running + 1))
    if [ "$running" -ge 3 ]; then
        wait -n 2>/dev/null || wait
        running=$((running - 1))
    fi
done
wait
