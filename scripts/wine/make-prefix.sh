#!/bin/sh
# Creates a Wine prefix (a private, throw-away "Windows installation") in the
# folder given as the only argument, unless it has been created there before.
#
# Creating a prefix takes several seconds, so a test run makes one and shares
# it between all the Windows programs it starts (see run.sh). The creation
# must work with no terminal and no display, as in CI: the display is cleared,
# debug output is silenced, and the Mono and Gecko installers, which would
# otherwise ask to download their packages, are disabled. Concurrent callers
# are serialised with a lock file beside the prefix, and a marker file written
# last tells a finished prefix from one whose creation was interrupted (running
# wineboot again completes such a prefix).
set -eu

if [ $# -ne 1 ] || [ -z "$1" ]; then
  echo "usage: $0 PREFIX_DIR" >&2
  exit 2
fi
prefix_dir=$1
ready_marker="$prefix_dir/.morvane-prefix-ready"

export WINEPREFIX="$prefix_dir"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export DISPLAY=

mkdir -p "$(dirname "$prefix_dir")"
exec 9>"$prefix_dir.lock"
flock 9

if [ ! -f "$ready_marker" ]; then
  wineboot -i </dev/null >/dev/null 2>&1
  # wineboot returns before the prefix's server has written everything out.
  wineserver -w
  touch "$ready_marker"
fi
