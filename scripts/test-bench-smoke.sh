#!/usr/bin/env bash
# Smoke pass of the benchmarks: they build and every one of them runs.
#
# The figures come from running the benchmarks in full (bench/README.md);
# this stage only makes sure that they still build with the bench preset,
# that the four matching engines still agree on a small corpus, that every
# benchmark runs once briefly, and that the whole-program script works on
# tiny trees. It fails when any of that fails, and takes well under two
# minutes once the packages are there.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-missing.sh \
  "cmake:cmake" \
  "ninja-build:ninja" \
  "g++:g++" \
  "pkg-config:pkg-config" \
  "libbenchmark-dev:/usr/include/benchmark/benchmark.h" \
  "libre2-dev:/usr/include/re2/re2.h" \
  "libpcre2-dev:/usr/include/pcre2.h" \
  "hyperfine:hyperfine" \
  "rename:rename" \
  "time:/usr/bin/time"

cmake --preset bench >/dev/null
cmake --build --preset bench

bench=build/bench/bench
"$bench/match_bench" --corpus=2000 --benchmark_min_time=0.0001
"$bench/scaling_bench" --max_length=100 --max_copies=14 --benchmark_min_time=0.0001
bash bench/run_tree.sh --tiny build/bench
bash bench/run_mapping.sh --tiny build/bench
echo "Benchmark smoke pass: passed"
