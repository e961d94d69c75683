#!/usr/bin/env bash
# Runs the CI script against stand-in make, cmake and format check, and
# checks that a failed phase does not stop the later ones: every phase runs
# and prints its result, and the run fails at the end naming every phase
# that failed. A failed install stops the run at once. Then the install
# script itself, for a user who cannot install.
#   tests/ci-phases.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

mkdir -p "$work/.ci" "$work/scripts" "$work/bin" "$work/build/hello-subdir"
cp "$source_dir/.ci/run" "$work/.ci/run"
# Each stand-in fails when its first argument is listed in $FAIL. (Each
# names bash itself, as the other stand-ins do: a process start less per
# call, and a run of the CI script calls them a dozen times.)
for tool in make cmake; do
  cat >"$work/bin/$tool" <<'STUB'
#!/bin/bash
for f in $FAIL; do [[ "$1" == "$f" ]] && exit 3; done
exit 0
STUB
done
printf '#!/bin/bash\nexit 0\n' >"$work/scripts/check-format"
for program in hello classes_by_name classes_by_name_own_button; do
  printf '#!/bin/bash\nexit 0\n' >"$work/build/hello-subdir/$program"
done
chmod +x "$work/bin/"* "$work/scripts/check-format" "$work/build/hello-subdir/"*

# expect NAME FAIL EXIT_CODE PATTERN...: runs CI with the stand-ins failing
# on FAIL and checks the exit code and that each pattern (an extended
# regular expression) is a whole line of the output, which is left in
# $out. The lines are matched in this shell: a grep per pattern cost more
# than the run. JOBS is given, as a caller may: the stand-ins take any.
expect() {
  local name=$1 fail=$2 code=$3
  shift 3
  out=$(PATH="$work/bin:$PATH" FAIL="$fail" JOBS=2 bash "$work/.ci/run" 2>&1)
  local got=$?
  if [[ $got -ne $code ]]; then
    echo "$name: exit $got, expected $code"
    echo "$out"
    status=1
  fi
  local line said found
  for line in "$@"; do
    found=no
    while IFS= read -r said; do
      if [[ $said =~ ^($line)$ ]]; then
        found=yes
        break
      fi
    done <<<"$out"
    if [[ $found == no ]]; then
      echo "$name: no line matching '$line' in:"
      echo "$out"
      status=1
    fi
  done
}

expect "all pass" "" 0 \
  '== ci: example game from the source tree: passed \([0-9]+ s\)' \
  '== ci: done: every phase passed'
expect "two phases fail" "test test-tsan" 1 \
  '== ci: tests, sanitizer build: FAILED \(exit 3, [0-9]+ s\)' \
  '== ci: tests, Release build: passed \([0-9]+ s\)' \
  '== ci: tests under ThreadSanitizer: FAILED \(exit 3, [0-9]+ s\)' \
  '== ci: benchmarks compile: passed \([0-9]+ s\)' \
  '== ci: example game from the source tree: passed \([0-9]+ s\)' \
  '== ci: failed: tests, sanitizer build; tests under ThreadSanitizer'
expect "the example fails" "--build" 1 \
  '== ci: example game from the source tree: FAILED \(exit 3, [0-9]+ s\)' \
  '== ci: failed: example game from the source tree'
expect "install fails" "deps" 1 \
  '== ci: dependencies: FAILED \(exit 3, [0-9]+ s\)' \
  '== ci: failed: dependencies \(nothing else can run without them\)'
if [[ $out == *"format check"* ]]; then
  echo "install fails: a later phase ran"
  status=1
fi

# The install script, for a user who is not root, against stand-ins that
# find every package missing: without sudo it says in one line that it
# cannot install, and what to run instead (no "installing" first); with
# sudo its one line before the package tool's says that it installs, and
# through sudo.
deps_bin="$work/deps-bin"
mkdir -p "$deps_bin"
printf '#!/bin/bash\nexit 1\n' >"$deps_bin/dpkg-query"
printf '#!/bin/bash\necho 1000\n' >"$deps_bin/id"
chmod +x "$deps_bin/"*
out=$(PATH="$deps_bin" /bin/bash "$source_dir/scripts/install-deps" 2>&1)
got=$?
if [[ $got -ne 1 || $(wc -l <<<"$out") -ne 1 ||
      ! $out =~ ^install-deps:\ .*lame\ missing\ and\ not\ root:\ run\ as\ root:\ apt-get\ update ]]; then
  echo "install-deps without root or sudo: exit $got, said:"
  echo "$out"
  status=1
fi
# A sudo that refuses this user, as it does one not in its list or one
# with no terminal to give a password on (its own words, one line or two):
# one line says that sudo refused, with its reason, and what to run
# instead; "installing" is never said.
for refusal in 'sudo: user is not in the sudoers file' \
  'sudo: a terminal is required to read the password\nsudo: a password is required'; do
  printf '#!/bin/bash\nprintf "%s\\n" >&2\nexit 1\n' "$refusal" >"$deps_bin/sudo"
  chmod +x "$deps_bin/sudo"
  out=$(PATH="$deps_bin" /bin/bash "$source_dir/scripts/install-deps" 2>&1)
  got=$?
  reason=${refusal//\\n/; }
  reason=${reason//sudo: /}
  if [[ $got -ne 1 || $(wc -l <<<"$out") -ne 1 || $out == *installing* ||
        $out != "install-deps: "*" lame missing and sudo refused ($reason): run as root: apt-get update && apt-get install -y "*" lame" ]]; then
    echo "install-deps with sudo refusing ($reason): exit $got, said:"
    echo "$out"
    status=1
  fi
done
printf '#!/bin/bash\necho "sudo $*"\n' >"$deps_bin/sudo"
chmod +x "$deps_bin/sudo"
out=$(PATH="$deps_bin" /bin/bash "$source_dir/scripts/install-deps" 2>&1)
got=$?
if [[ $got -ne 0 || ! $(head -n 1 <<<"$out") =~ ^install-deps:\ installing\ .*lame\ \(through\ sudo\)$ ||
      $(grep -c '^install-deps:' <<<"$out") -ne 1 ]]; then
  echo "install-deps through sudo: exit $got, said:"
  echo "$out"
  status=1
fi
exit $status
