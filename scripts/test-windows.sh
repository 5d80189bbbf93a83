#!/usr/bin/env bash
# The Windows stage of the tests: cross-build morvane.exe and its unit tests
# with mingw-w64, check that the program needs no DLL beyond the system's own,
# run the unit tests under Wine, then run the end-to-end suite (the native
# test binary, the same code as for the Linux program) against morvane.exe
# under Wine.
#
# Like the main test command it runs unattended, with no terminal and no
# display, and installs the cross compiler and Wine when they are missing.
# One Wine prefix is created per run in a temporary folder and removed at the
# end, so runs never share Windows state with each other or with the user.
#
# Build folders: MORVANE_WINDOWS_BUILD_DIR (default build/windows) for the
# cross build, MORVANE_NATIVE_BUILD_DIR (default build/linux) for the native
# end-to-end test binary, which is configured there if it is not yet.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$(pwd)

# Wine turns the program's ANSI names into file names through the locale, and
# without one (LANG unset, as under env -i or in CI) it cannot create a name
# with a byte above 127. C.UTF-8 is on every Debian system.
export LC_ALL=C.UTF-8

stage_start=$SECONDS

windows_build_dir=${MORVANE_WINDOWS_BUILD_DIR:-$source_dir/build/windows}
native_build_dir=${MORVANE_NATIVE_BUILD_DIR:-$source_dir/build/linux}

# Debian packages of this stage, each with the command or file that shows it
# is there.
scripts/install-missing.sh \
  "cmake:cmake" \
  "ninja-build:ninja" \
  "g++:g++" \
  "googletest:/usr/src/googletest/CMakeLists.txt" \
  "g++-mingw-w64-x86-64-posix:x86_64-w64-mingw32-g++-posix" \
  "wine:wine" \
  "wine64:/usr/lib/wine/wine64"

# The run's own Wine prefix. Its server is stopped before the folder goes, so
# nothing of this run keeps running after it.
wine_dir=$(mktemp -d "${TMPDIR:-/tmp}/morvane-wine.XXXXXX")
export WINEPREFIX=$wine_dir/prefix
cleanup() {
  WINEDEBUG=-all wineserver -k >/dev/null 2>&1 || true
  rm -rf "$wine_dir"
}
trap cleanup EXIT

step_start=$SECONDS
echo "== Windows stage: creating the Wine prefix"
scripts/wine/make-prefix.sh "$WINEPREFIX"
echo "   ($((SECONDS - step_start)) s)"

step_start=$SECONDS
echo "== Windows stage: cross-building"
cmake --preset windows -B "$windows_build_dir"
cmake --build "$windows_build_dir"
echo "   ($((SECONDS - step_start)) s)"

program="$windows_build_dir/tool/morvane.exe"
echo "== Windows stage: DLLs imported by morvane.exe"
# KERNEL32 and USER32 are the system's own; msvcrt, ucrtbase and the
# api-ms-win-* sets are the C run-time every Windows installation has.
imports=$(x86_64-w64-mingw32-objdump -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')
echo "$imports" | sed 's/^/   /'
foreign=$(echo "$imports" | grep -viE '^(kernel32|user32|msvcrt|ucrtbase|api-ms-win-.*)\.dll$' || true)
if [[ -n $foreign ]]; then
  echo "morvane.exe needs DLLs that a plain Windows machine lacks:" >&2
  echo "$foreign" >&2
  exit 1
fi

step_start=$SECONDS
echo "== Windows stage: unit tests under Wine"
# Standard input is closed: given a terminal there, Wine would open a console
# on it for every test program and take the terminal over.
ctest --test-dir "$windows_build_dir" --output-on-failure --timeout 600 -j "$(nproc)" </dev/null
echo "   ($((SECONDS - step_start)) s)"

step_start=$SECONDS
echo "== Windows stage: end-to-end tests of morvane.exe under Wine"
if [[ ! -f $native_build_dir/CMakeCache.txt ]]; then
  cmake --preset linux -B "$native_build_dir"
fi
cmake --build "$native_build_dir" --target e2e_tests
# The suite drives each run with its own time limits; the outer limit only
# guards against the whole stage hanging.
MORVANE_E2E_PROGRAM=$program \
MORVANE_E2E_RUNNER=$source_dir/scripts/wine/run.sh \
MORVANE_E2E_PLATFORM=windows \
  timeout 1800 "$native_build_dir/tests/e2e/e2e_tests" </dev/null
echo "   ($((SECONDS - step_start)) s)"

echo "== Windows stage passed in $((SECONDS - stage_start)) s"
