#!/usr/bin/env bash
# Starts a program, sends it SIGINT (as Ctrl+C does) as soon as a line of its
# standard error matches a pattern, and ends with the program's own exit
# status. Its standard error is passed on; 99 when the line never came.
#   interrupt-after-line.sh PATTERN PROGRAM ARGS...
set -u
pattern=$1
shift
fifo=$(mktemp -u "${TMPDIR:-/tmp}/interrupt-XXXXXX")
mkfifo "$fifo" || exit 98
"$@" 2>"$fifo" >/dev/null &
pid=$!
sent=no
while IFS= read -r line; do
  printf '%s\n' "$line" >&2
  if [[ $sent == no && $line =~ $pattern ]]; then
    kill -INT "$pid"
    sent=yes
  fi
done <"$fifo"
rm -f "$fifo"
wait "$pid"
status=$?
[[ $sent == yes ]] || exit 99
exit $status
