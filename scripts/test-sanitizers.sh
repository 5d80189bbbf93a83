#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (the
# asan preset, clang) and runs the whole test suite on it: the unit tests and
# the end-to-end tests, which then run the sanitized program.
#
# The program's own exit codes are 0 and 1, and ASan's default exit code is 1
# too, so a report from a program started by an end-to-end test could pass
# for an ordinary refusal. The preset therefore gives sanitizer failures the
# exit code 86 and sends every report to build/asan/sanitizer-report.<pid>;
# this script fails when any such file exists after the run, whichever
# process wrote it and whatever its test concluded, and prints it.
#
# Tests that are slow or meaningless under the sanitizers see
# MORVANE_SANITIZED=1 (set by the test preset) and say what they trim.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-clang-runtime.sh address,undefined

nStart=$SECONDS
cmake --preset asan >/dev/null
cmake --build --preset asan -j2
nBuilt=$SECONDS

reportDir=build/asan
rm -f "$reportDir"/sanitizer-report.*
status=0
ctest --preset asan -j2 || status=$?

shopt -s nullglob
reports=("$reportDir"/sanitizer-report.*)
if ((${#reports[@]} > 0)); then
  echo "Sanitizer reports (${#reports[@]}):"
  for report in "${reports[@]}"; do
    echo "=== $report"
    cat "$report"
  done
  status=1
fi
echo "Sanitizer stage: build $((nBuilt - nStart)) s, tests $((SECONDS - nBuilt)) s"
exit "$status"
