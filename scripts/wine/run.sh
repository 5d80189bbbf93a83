#!/bin/sh
# Runs a Windows program under Wine: run.sh PROGRAM.exe [ARGUMENTS...]
#
# The program's exit code, standard streams and working folder pass through
# unchanged, so this works as CMake's CMAKE_CROSSCOMPILING_EMULATOR (CTest
# runs the cross-built test binaries through it) and as the launcher of the
# end-to-end tests. The Wine prefix is the one named by WINEPREFIX, which
# scripts/test-windows.sh creates in a temporary folder once per test run and
# removes afterwards. Without WINEPREFIX (a developer running CTest by hand),
# a prefix kept per user in the temporary folder is created on first use and
# reused afterwards, so Wine never touches the user's own ~/.wine.
set -eu

# Wine spells file names in the locale's character set; without a locale it
# cannot create names with bytes above 127 (see scripts/test-windows.sh).
export LC_ALL=C.UTF-8

here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${WINEPREFIX:-}" ]; then
  WINEPREFIX="${TMPDIR:-/tmp}/morvane-wine-$(id -u)/prefix"
  "$here/make-prefix.sh" "$WINEPREFIX"
fi

export WINEPREFIX
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export DISPLAY=
exec wine "$@"
