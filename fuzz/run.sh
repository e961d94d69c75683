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
# Readers that once met nesting faults get inputs long enough to nest past
# any limit they have (a face reply may be up to 1 MiB); the others take
# libFuzzer's own length from their seeds.
max_len() {
    case $1 in
        fuzz_face_reply | fuzz_remote_config | fuzz_layout | fuzz_component | fuzz_com_render | fuzz_armature | \
            fuzz_armature_xml | fuzz_sax | fuzz_tmx | fuzz_plist_xml) echo 1048576 ;;
        # Past the 1 MiB bound on a preferences file, after the byte that picks the file.
        fuzz_preferences) echo 1114112 ;;
        *) echo 0 ;;
    esac
}
# One line per target: its executions and any finding, or why it did not
# run. The status is non-zero when a target did not run or found something.
run_one() {
    name=$1
    work=$out/$name
    if [ ! -x "$bin/$name" ]; then
        printf '%s: did not run: no program %s (build the targets first: fuzz/README.md, Building)\n' "$name" "$bin/$name"
        return 1
    fi
    mkdir -p "$work/corpus"
    cp -n "$here/corpus/$name"/* "$work/corpus/" 2>/dev/null || true
    code=0
    "$bin/$name" "$work/corpus" -max_total_time="$seconds" -max_len="$(max_len "$name")" -rss_limit_mb=2048 -timeout=10 \
        -dict="$here/numbers.dict" \
        -close_fd_mask=1 -print_final_stats=1 -artifact_prefix="$work/" >"$work/log" 2>&1 || code=$?
    # -a: the engine's log lines quote input bytes, and a log grep takes for
    # binary would hide a crash report behind "binary file matches".
    findings=$(grep -aE '^==.*ERROR|deadly signal|^SUMMARY: ' "$work/log" | tr '\n' ' ')
    executions=$(grep -aE 'stat::number_of_executed_units' "$work/log" | tr '\n' ' ')
    if [ -n "$findings" ]; then
        printf '%s: %s%s(log: %s)\n' "$name" "$executions" "$findings" "$work/log"
        return 1
    fi
    # A target that cannot start its reader (no GL context) stops before
    # fuzzing with a line saying why, and a non-zero status.
    last=$(grep -av '^$' "$work/log" | tail -n 1)
    if [ -z "$executions" ]; then
        printf '%s: did not run: it stopped with status %s before fuzzing: %s (log: %s)\n' "$name" "$code" "$last" \
            "$work/log"
        return 1
    fi
    if [ "$code" -ne 0 ]; then
        printf '%s: %sstopped with status %s: %s (log: %s)\n' "$name" "$executions" "$code" "$last" "$work/log"
        return 1
    fi
    printf '%s: %s\n' "$name" "$executions"
}
status=0
running=0
for name in $targets; do
    run_one "$name" &
    running=$((running + 1))
    if [ "$running" -ge 3 ]; then
        wait -n || status=1
        running=$((running - 1))
    fi
done
while [ "$running" -gt 0 ]; do
    wait -n || status=1
    running=$((running - 1))
done
exit "$status"
