#!/usr/bin/env bash
# Installs the Debian packages that are missing, and nothing else.
#
# Each argument is "package:probe", where the probe is a command on the PATH
# or an absolute path that exists once the package is installed; an empty
# probe ("package:") means that the caller has found the package missing by
# a test of its own. apt-get runs (update first, then install) only when at
# least one probe fails, so a machine that has everything is never touched.
# Unattended: no questions.
set -euo pipefail

missing=()
for entry in "$@"; do
  package=${entry%%:*}
  probe=${entry#*:}
  if [[ -z $probe ]]; then
    missing+=("$package")
  elif [[ $probe == /* ]]; then
    [[ -e $probe ]] || missing+=("$package")
  else
    command -v "$probe" >/dev/null 2>&1 || missing+=("$package")
  fi
done
((${#missing[@]} > 0)) || exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update </dev/null
"${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}" </dev/null
