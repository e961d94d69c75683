#!/usr/bin/env bash
# Runs COUNT copies of a program at once, each with its output kept apart,
# and ends with 0 when every copy passed; otherwise it shows each failed
# copy's output and ends with 1. A test holds only what no other process can
# (a display, a port), so copies side by side, as another run of the suite
# beside this one, pass as one alone does.
#   side-by-side.sh COUNT PROGRAM ARGS...
set -u
count=$1
shift
folder=$(mktemp -d "${TMPDIR:-/tmp}/side-by-side-XXXXXX") || exit 2
pids=()
for ((i = 1; i <= count; ++i)); do
  "$@" >"$folder/$i" 2>&1 &
  pids+=($!)
done
failed=0
for ((i = 1; i <= count; ++i)); do
  if ! wait "${pids[i - 1]}"; then
    echo "copy $i of $count failed: $*"
    cat "$folder/$i"
    failed=1
  fi
done
rm -rf "$folder"
echo "$count copies side by side: $([[ $failed == 0 ]] && echo all passed || echo some failed)"
exit $failed
