#!/usr/bin/env bash
# Installs clang and the run-time libraries of the sanitizers it is asked
# for: install-clang-runtime.sh SANITIZERS, a -fsanitize= list such as
# "address,undefined" or "fuzzer,address,undefined".
#
# The libraries live in clang's own resource folder, whose path names the
# LLVM version, and come in a Debian package named after its major version
# (libclang-rt-14-dev for clang 14). So nothing here names a version: the
# clang that is installed is asked for its own, and whether the libraries
# are there is tested the only way that holds for every version and folder
# layout, by linking a program with them.
set -euo pipefail
here=$(dirname "$0")

if [[ $# -ne 1 ]]; then
  echo "usage: $0 SANITIZERS" >&2
  exit 2
fi
sanitizers=$1

"$here/install-missing.sh" "clang:clang++"

# A fuzz target has no main of its own: libFuzzer brings it.
if [[ ,$sanitizers, == *,fuzzer,* ]]; then
  program='extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }'
else
  program='int main() { return 0; }'
fi
links() {
  local scratch status=0
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/morvane-clang-rt.XXXXXX")
  clang++ -fsanitize="$sanitizers" -x c++ - -o "$scratch/probe" <<<"$program" \
    >"$scratch/log" 2>&1 || status=$?
  if ((status != 0)) && [[ ${1:-} == --report ]]; then cat "$scratch/log" >&2; fi
  rm -rf "$scratch"
  return "$status"
}
links && exit 0

version=$(clang++ -dumpversion)
"$here/install-missing.sh" "libclang-rt-${version%%.*}-dev:"
if ! links --report; then
  echo "clang $version cannot link with -fsanitize=$sanitizers" >&2
  exit 1
fi
