#!/usr/bin/env bash
# Installs what is missing, builds MORVANE and runs every test.
#
# This is the one test command of the project: developers run it by hand and
# CI runs it through .ci/run, with no terminal and no standard input, so
# nothing here may ask a question. It fails (non-zero) when any step or any
# test fails.
set -euo pipefail
cd "$(dirname "$0")/.."

# Debian packages the build and the tests need, each with the file or command
# that shows it is already there. apt-get runs only when something is missing.
packages=(
  "cmake:cmake"
  "ninja-build:ninja"
  "g++:g++"
  "googletest:/usr/src/googletest/CMakeLists.txt"
  "valgrind:valgrind"
  # The Windows stage adds its packages here.
)

missing=()
for entry in "${packages[@]}"; do
  package=${entry%%:*}
  probe=${entry#*:}
  if [[ $probe == /* ]]; then
    [[ -e $probe ]] || missing+=("$package")
  else
    command -v "$probe" >/dev/null 2>&1 || missing+=("$package")
  fi
done

if ((${#missing[@]} > 0)); then
  echo "Installing: ${missing[*]}"
  sudo=()
  if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update </dev/null
  "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}" </dev/null
fi

# Native Linux build and tests.
cmake --preset linux
cmake --build --preset linux
ctest --preset linux

# Windows stage: cross build and tests under wine go here.
