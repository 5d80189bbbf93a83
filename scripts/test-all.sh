#!/usr/bin/env bash
# Installs what is missing, builds MORVANE, runs every test and checks the
# packages.
#
# This is the one test command of the project: developers run it by hand and
# CI runs it through .ci/run, with no terminal and no standard input, so
# nothing here may ask a question. It fails (non-zero) when any step or any
# test fails.
set -euo pipefail
cd "$(dirname "$0")/.."

# Every stage runs in the same locale, whatever the caller's environment
# holds (CI and a fresh machine have none at all): Wine needs one that can
# spell names with bytes above 127, and C.UTF-8 is on every Debian system.
export LC_ALL=C.UTF-8

# Debian packages the native build and its tests need, each with the command
# or file that shows it is there.
scripts/install-missing.sh \
  "cmake:cmake" \
  "ninja-build:ninja" \
  "g++:g++" \
  "googletest:/usr/src/googletest/CMakeLists.txt" \
  "valgrind:valgrind"

# Native Linux build and tests.
cmake --preset linux
cmake --build --preset linux
ctest --preset linux

# The same suite built with AddressSanitizer and UndefinedBehaviorSanitizer,
# then every fuzz target for a short fixed time, and a smoke pass of the
# benchmarks (built and run briefly; the figures come from bench/).
bash scripts/test-sanitizers.sh
bash scripts/test-fuzz.sh
bash scripts/test-bench-smoke.sh

# Windows stage: morvane.exe cross-built with mingw-w64, its unit tests and the
# same end-to-end suite run under Wine. It installs its own packages.
bash scripts/test-windows.sh

# Package stage: the Debian package and the Windows zip made from the builds
# above, the Debian package unpacked into a scratch root and its program run.
bash scripts/test-package.sh
