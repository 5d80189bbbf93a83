#!/usr/bin/env bash
# What a run killed without warning leaves: kill -9 at random moments of a
# mapping run, then the undo file it left, run as it is.
#
# The tree is N files (default 50 000) in folders of 100, and the script
# one plain-word rule per file with a new name of its own. MORVANE runs it
# with /Q /Y /R /F /U:undo.sh and is killed with SIGKILL at a random moment
# while it renames: the time a whole run takes and its start-up before the
# first rename are measured first, and the delay counts from the first
# change line. Then sh runs
# undo.sh, and the tree is checked: every file is there exactly once, in its
# own folder, under its old name or its new one, nothing else is there, and
# the files still under a new name are exactly the renames the undo file did
# not hold (those after its last checkpoint). Each kill prints a line (with
# "tmp" when it came in the middle of a checkpoint and left its temporary
# file); the end prints the share of renamed files the undo file brought
# back.
#
# Usage: bench/kill_undo.sh [--files N] [--kills K] [--seed S] [--folder DIR] [BUILD_DIR]
#   --folder  where the tree is made: /dev/shm (the default, a tmpfs) or a
#             folder on a disk such as /var/tmp
set -euo pipefail
cd "$(dirname "$0")/.."

nFiles=50000
nKills=20
seed=20261209
parent=/dev/shm
buildDir=build/bench
while (($# > 0)); do
  case $1 in
    --files) nFiles=$2; shift ;;
    --kills) nKills=$2; shift ;;
    --seed) seed=$2; shift ;;
    --folder) parent=$2; shift ;;
    *) buildDir=$1 ;;
  esac
  shift
done

morvane=$(realpath "$buildDir/tool/morvane")
[[ -x $morvane ]] || { echo "missing: $morvane" >&2; exit 1; }
work=$(mktemp -d "$parent/morvane-kill.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

echo "Generating $nFiles files in $work"
awk -v n="$nFiles" 'BEGIN { for (i = 0; i < n; i += 100) printf "tree/f%04d\n", i / 100 }' |
  xargs mkdir -p
awk -v n="$nFiles" 'BEGIN {
  for (i = 0; i < n; ++i) {
    printf "tree/f%04d/IMG_%06d.JPG\n", int(i / 100), i
    printf "IMG_%06d\tnew_%06d.JPG\n", i, i > "rules.txt"
    printf "new_%06d\tIMG_%06d.JPG\n", i, i > "back.txt"
  }
}' | xargs -d '\n' touch

run() { "$morvane" "$1" /Q /Y /R /F /B:tree "/U:$2" >/dev/null 2>&1; }
renamedCount() { find tree -name 'new_*' | wc -l; }
# Every file once, in its own folder, under either name, and nothing else.
treeIsWhole() {
  find tree -type f | awk -F/ -v n="$nFiles" '
    { if ($3 !~ /^(IMG|new)_[0-9][0-9][0-9][0-9][0-9][0-9]\.JPG$/) { bad = 1; next }
      i = substr($3, 5, 6) + 0
      if (sprintf("f%04d", int(i / 100)) != $2 || seen[i]++) bad = 1 }
    END { for (i = 0; i < n; ++i) if (!(i in seen)) bad = 1; exit bad }'
}

# The seconds a run takes; before it renames anything, it reads and compiles
# the rules, which a run over an empty folder does alone.
secondsOf() {
  local start
  start=$(date +%s.%N)
  "$morvane" rules.txt /Q /Y /R /F "/B:$1" /U:undo.sh >/dev/null 2>&1
  awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }'
}
mkdir empty
startup=$(secondsOf empty)
seconds=$(secondsOf tree)
[[ $(renamedCount) -eq $nFiles ]] || { echo "FAILED: a whole run renamed $(renamedCount) files" >&2; exit 1; }
run back.txt /dev/null
rate=$(awk -v n="$nFiles" -v s="$seconds" -v t="$startup" 'BEGIN { printf "%.0f", n / (s - t) }')
echo "A whole run takes $seconds s, $startup s of it before the first rename ($rate renames/s)"
echo
echo "| kill | s after the first rename | renamed | in the undo file | left renamed | their renaming, s | restored |"
echo "|---:|---:|---:|---:|---:|---:|---:|"

RANDOM=$seed
totalRenamed=0
totalRestored=0
failures=0
for ((k = 1; k <= nKills; ++k)); do
  delay=$(awk -v s="$seconds" -v t="$startup" -v r="$RANDOM" \
    'BEGIN { printf "%.3f", (s - t) * r / 32768 }')
  "$morvane" rules.txt /Q /Y /R /F /B:tree /U:undo.sh >/dev/null 2>changes.txt &
  pid=$!
  # The delay counts from the first change line, so that a slow start on a
  # busy machine does not use it up.
  while [[ ! -s changes.txt ]] && kill -0 "$pid" 2>/dev/null; do sleep 0.005; done
  sleep "$delay"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  renamed=$(renamedCount)
  moves=$(grep -c '^mv -i -- ' undo.sh || true)
  sh undo.sh </dev/null >/dev/null 2>undo.err || true
  left=$(renamedCount)
  verdict=ok
  if [[ -s undo.err || $left -ne $((renamed - moves)) ]] || ! treeIsWhole; then
    verdict=FAILED
    failures=$((failures + 1))
  fi
  if compgen -G 'undo.sh.tmp*' >/dev/null; then verdict="$verdict, tmp"; fi
  share=$(awk -v m="$moves" -v r="$renamed" 'BEGIN { printf "%.1f%%", r ? 100 * m / r : 100 }')
  lost=$(awk -v l="$left" -v r="$rate" 'BEGIN { printf "%.2f", l / r }')
  echo "| $k | $delay | $renamed | $moves | $left | $lost | $share $verdict |"
  totalRenamed=$((totalRenamed + renamed))
  totalRestored=$((totalRestored + moves))
  rm -f undo.sh undo.err undo.sh.tmp* changes.txt
  run back.txt /dev/null
done
echo
awk -v m="$totalRestored" -v r="$totalRenamed" -v n="$nKills" -v f="$failures" 'BEGIN {
  printf "%d kills: %d of %d renamed files brought back (%.1f%%), %d failed checks\n", n, m, r,
    r ? 100 * m / r : 100, f }'
((failures == 0))
