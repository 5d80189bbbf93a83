#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz preset: clang, ASan and UBSan) and runs
# each for a fixed time, failing on any crash, invariant violation, leak,
# timeout or out-of-memory.
#
# Each target first replays its regression inputs (fuzz/regressions/<target>/,
# inputs that once failed), then fuzzes from a scratch copy of its seed
# corpus (fuzz/corpus/<target>/), so that nothing is ever written into the
# repository. What a failing run found is copied to build/fuzz/findings/.
#
# MORVANE_FUZZ_SECONDS sets the time per target (default 60).
#
# Input sizes are capped (-max_len) so that no single input can approach the
# timeout: building an automaton costs the pattern's length times the size
# of the automaton built so far, which the parser bounds (250 000 states and
# transitions), and a 1 000-byte pattern at that bound takes about ten
# seconds under the sanitizers. Names are short; 256 bytes of pattern text
# and texts, or 512 bytes of definitions or script, reach every construct.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-clang-runtime.sh fuzzer,address,undefined

seconds=${MORVANE_FUZZ_SECONDS:-60}
timeoutSeconds=30
rssLimitMb=2048
# target:max_len
targets=("pattern_fuzzer:256" "definition_fuzzer:512" "script_fuzzer:512")

nStart=$SECONDS
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j2
nBuilt=$SECONDS

scratch=$(mktemp -d "${TMPDIR:-/tmp}/morvane-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
findings=build/fuzz/findings
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

failed=()
summary=()
for entry in "${targets[@]}"; do
  target=${entry%%:*}
  maxLen=${entry#*:}
  binary=build/fuzz/fuzz/$target
  common=(-dict=fuzz/pattern.dict -max_len="$maxLen" -timeout="$timeoutSeconds"
          -rss_limit_mb="$rssLimitMb" -artifact_prefix="$scratch/$target-")

  regressions=(fuzz/regressions/"$target"/*)
  if [[ -e ${regressions[0]} ]]; then
    if ! "$binary" "${common[@]}" "${regressions[@]}" >"$scratch/$target.replay.log" 2>&1; then
      tail -n 40 "$scratch/$target.replay.log"
      failed+=("$target (regression inputs)")
    fi
  fi

  cp -r "fuzz/corpus/$target" "$scratch/$target"
  nSeeds=$(find "$scratch/$target" -type f | wc -l)
  log=$scratch/$target.log
  echo "Fuzzing $target for $seconds s (max_len $maxLen, $nSeeds seeds)"
  status=0
  "$binary" "$scratch/$target" "${common[@]}" -max_total_time="$seconds" \
    -print_final_stats=1 >"$log" 2>&1 || status=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  perSecond=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  peakRss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log")
  nCorpus=$(find "$scratch/$target" -type f | wc -l)
  line="$target: ${executions:-?} executions, ${perSecond:-?} exec/s, peak RSS ${peakRss:-?} MB, corpus $nSeeds -> $nCorpus"
  summary+=("$line")
  echo "$line"
  if ((status != 0)); then
    grep -v -E '^#[0-9]+ +(NEW|REDUCE|pulse|RELOAD)' "$log" | tail -n 60
    mkdir -p "$findings"
    cp "$scratch/$target"-* "$findings"/ 2>/dev/null || true
    echo "$target failed (exit code $status); inputs saved in $findings/"
    failed+=("$target")
  fi
done

echo "Fuzz stage: build $((nBuilt - nStart)) s, fuzzing $((SECONDS - nBuilt)) s"
printf '  %s\n' "${summary[@]}"
if ((${#failed[@]} > 0)); then
  echo "Fuzz targets failed: ${failed[*]}"
  exit 1
fi
