#!/usr/bin/env bash
# Whole-program benchmark: a script that maps old names to new ones.
#
# A rule's new name is fixed, so renaming N files from a list takes N rules,
# and generated scripts of ten or a hundred thousand lines are the tool's
# largest natural input. The tree is 100 000 files in 1 000 folders on a
# tmpfs; each script holds N plain-word rules, each the first ten bytes of
# one file's name (IMG_012345) with a new name of its own, followed by ten
# general rules that match nothing; the same scripts written case-blind, as
# users of case-blind file systems write them ((IMG_012345)\i), follow.
# MORVANE runs each with /Q /Y /R /F and an undo script; the floor (floor_rename -s SCRIPT -p 10) reads the same script
# into a hash map, walks with readdir and looks each name's first ten bytes
# up, renaming with renameat2 and an fsync of the folder as the tool does
# (for the case-blind scripts it reads the exact one: a lookup of the name
# folded to one case would cost it the same).
# Both are first checked to rename exactly N files; before every timed run
# the tree is put back; peak memory comes from /usr/bin/time.
#
# Two more workloads use the largest script's files. Exact names: the same
# mapping written as whole old names, run with /N, against the floor
# looking whole names up. The listing: the middle script run with /L,
# against two runs that rename nothing: the same script without /Y and
# without a terminal, so that every change is shown and declined, and a
# run with /Y of as many rules of the same shape that match no name.
#
# Usage: bench/run_mapping.sh [--tiny] [--runs N] [--summary FILE] [BUILD_DIR]
#   --tiny   10 folders of 100 files and scripts of 10 and 100 rules (smoke)
set -euo pipefail
cd "$(dirname "$0")/.."

nFolders=1000
nPerFolder=100
nRuns=5
ruleCounts=(1000 10000 100000)
summaryPath=""
buildDir=build/bench
while (($# > 0)); do
  case $1 in
    --tiny) nFolders=10; nRuns=1; ruleCounts=(10 100) ;;
    --runs) nRuns=$2; shift ;;
    --summary) summaryPath=$2; shift ;;
    *) buildDir=$1 ;;
  esac
  shift
done
nFiles=$((nFolders * nPerFolder))

morvane=$(realpath "$buildDir/tool/morvane")
floor=$(realpath "$buildDir/bench/floor_rename")
for program in "$morvane" "$floor" hyperfine /usr/bin/time; do
  command -v "$program" >/dev/null || { echo "missing: $program" >&2; exit 1; }
done
shmRoot=/dev/shm
[[ -d $shmRoot && -w $shmRoot ]] || { echo "no writable tmpfs at $shmRoot" >&2; exit 1; }
work=$(mktemp -d "$shmRoot/morvane-mapping.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"   # relative paths: a relative start folder is never a system folder
results=$work/results
mkdir -p tree "$results"

# File i lives in folder i / 100; its name begins with ten bytes of its own.
echo "Generating $nFiles files in $nFolders folders in $work"
awk -v f="$nFolders" 'BEGIN { for (i = 0; i < f; ++i) printf "tree/f%04d\n", i }' | xargs mkdir
awk -v n="$nFiles" -v p="$nPerFolder" 'BEGIN {
  split("IMG_%06d.JPG DSC_%06d.ARW DOC_%06d.pdf TRK_%06d.mp3", fmt, " ")
  for (i = 0; i < n; ++i) printf "tree/f%04d/" fmt[i % 4 + 1] "\n", int(i / p), i
}' | xargs -d '\n' touch

# General rules that match no name of the tree, in the common pattern syntax.
generalRules() {
  printf '%s\tnever%d\n' 'backup_[0-9]+' 0 '(draft|old)\i_[0-9]' 1 '~\$.*\.docx' 2 '\.tmp' 3 \
    'Thumbs\.db' 4 '[0-9]+\.bak' 5 'IMG_[0-9]+_edit' 6 '(COPY)\i [0-9]' 7 '\.DS_Store' 8 \
    'desktop\.ini' 9
}
# writeScript N: N rules spread evenly over the files, then the general ones;
# and the reverse mapping (new name to whole old name) that puts the tree back.
writeScript() {
  local n=$1
  awk -v n="$n" -v total="$nFiles" 'BEGIN {
    split("IMG_%06d DSC_%06d DOC_%06d TRK_%06d", pre, " ")
    split(".JPG .ARW .pdf .mp3", ext, " ")
    step = total / n
    for (k = 0; k < n; ++k) {
      i = int(k * step)
      word = sprintf(pre[i % 4 + 1], i)
      printf "%s\tnew_%06d%s\n", word, i, ext[i % 4 + 1] > ("rules" n ".txt")
      printf "(%s)\\i\tnew_%06d%s\n", word, i, ext[i % 4 + 1] > ("blind" n ".txt")
      printf "new_%06d%s\t%s%s\n", i, ext[i % 4 + 1], word, ext[i % 4 + 1] > ("back" n ".txt")
      printf "%s%s\tnew_%06d%s\n", word, ext[i % 4 + 1], i, ext[i % 4 + 1] > ("names" n ".txt")
      printf "%s\tnew_%06d%s\n", sprintf(pre[i % 4 + 1], 900000 + i), i, ext[i % 4 + 1] > ("none" n ".txt")
    }
  }'
  generalRules >>"rules$n.txt"
  generalRules >>"blind$n.txt"
  generalRules >>"none$n.txt"
}
for n in "${ruleCounts[@]}"; do writeScript "$n"; done
nNames=${ruleCounts[-1]}
nListed=${ruleCounts[-2]}

q() { printf '%q' "$1"; }
declare -A cmd reset
for n in "${ruleCounts[@]}"; do
  cmd[m${n}_morvane]="$(q "$morvane") rules$n.txt /Q /Y /R /F /B:tree /U:undo.sh"
  cmd[b${n}_morvane]="$(q "$morvane") blind$n.txt /Q /Y /R /F /B:tree /U:undo.sh"
  cmd[m${n}_floor]="$(q "$floor") -r -f -s rules$n.txt -p 10 tree"
  reset[$n]="$(q "$floor") -r -f -s back$n.txt tree >/dev/null 2>&1"
done
cmd[names_morvane]="$(q "$morvane") names$nNames.txt /N /Q /Y /R /F /B:tree /U:undo.sh"
cmd[names_floor]="$(q "$floor") -r -f -s names$nNames.txt tree"
cmd[list_morvane]="$(q "$morvane") rules$nListed.txt /L /Q /R /F /B:tree"
cmd[declined_morvane]="rm -f declined.sh; setsid -w $(q "$morvane") rules$nListed.txt /Q /R /F /B:tree /U:declined.sh </dev/null"
cmd[none_morvane]="$(q "$morvane") none$nListed.txt /Q /Y /R /F /B:tree /U:undo.sh"

# One untimed run of each must rename exactly n files.
check() {
  local name=$1 n=$2
  eval "${cmd[$name]}" >/dev/null 2>&1 || true
  local got
  got=$(find tree -name 'new_*' | wc -l)
  eval "${reset[$n]}"
  if [[ $got -ne $n ]]; then
    echo "FAILED: $name renamed $got files, expected $n" >&2
    exit 1
  fi
}
timeIt() {
  local name=$1 n=$2
  hyperfine --style basic --runs "$nRuns" --warmup 0 --prepare "${reset[$n]}" \
    --export-csv "$results/$name.csv" "${cmd[$name]}" >"$results/$name.log" 2>&1 || {
    cat "$results/$name.log" >&2
    echo "FAILED: timing $name" >&2
    exit 1
  }
  awk -F, 'NR == 2 { print $4 }' "$results/$name.csv" >"$results/$name"
  awk -F, 'NR == 2 { print $5 + $6 }' "$results/$name.csv" >"$results/$name.cpu"
}
peakKib() {
  eval "${cmd[$1]}" >/dev/null 2>&1 || true   # renames, so that the run below does too
  eval "${reset[$2]}"
  /usr/bin/time -f '%M' -o "$results/$1.peak" bash -c "${cmd[$1]} >/dev/null 2>&1"
  eval "${reset[$2]}"
  tail -n 1 "$results/$1.peak"
}
ms() { awk -v s="$(cat "$results/$1")" 'BEGIN { printf "%.1f", s * 1000 }'; }
ratio() { awk -v a="$(cat "$results/$1")" -v b="$(cat "$results/$2")" 'BEGIN { printf "%.2f", a / b }'; }
# CPU time (user plus system, mean over the runs), which the other processes
# of a shared machine disturb far less than the wall clock.
cpuMs() { awk -v s="$(cat "$results/$1.cpu")" 'BEGIN { printf "%.1f", s * 1000 }'; }
cpuRatio() { awk -v a="$(cat "$results/$1.cpu")" -v b="$(cat "$results/$2.cpu")" 'BEGIN { printf "%.2f", a / b }'; }

echo "Checking that every command renames the expected files"
for n in "${ruleCounts[@]}"; do
  check "m${n}_morvane" "$n"
  check "b${n}_morvane" "$n"
  check "m${n}_floor" "$n"
done
check names_morvane "$nNames"
check names_floor "$nNames"
reset[0]=true
check none_morvane 0
check declined_morvane 0
check list_morvane 0
listed=$(eval "${cmd[list_morvane]}" 2>/dev/null | grep -c ' ==> ' || true)
[[ $listed -eq $nListed ]] || { echo "FAILED: the listing shows $listed changes, expected $nListed" >&2; exit 1; }
echo "Timing ($nRuns runs each, median)"
for n in "${ruleCounts[@]}"; do
  timeIt "m${n}_morvane" "$n"
  timeIt "b${n}_morvane" "$n"
  timeIt "m${n}_floor" "$n"
done
timeIt names_morvane "$nNames"
timeIt names_floor "$nNames"
timeIt list_morvane "$nListed"
timeIt declined_morvane "$nListed"
timeIt none_morvane "$nListed"
{
  echo "Mapping scripts over $nFiles files in $nFolders folders, median of $nRuns runs on tmpfs:"
  echo
  echo "| rules | MORVANE ms | floor ms | MORVANE/floor | CPU ms MORVANE | CPU ms floor | CPU ratio | MORVANE peak memory (MiB) |"
  echo "|---:|---:|---:|---:|---:|---:|---:|---:|"
  for kind in m b; do
    for n in "${ruleCounts[@]}"; do
      peak=$(peakKib "$kind${n}_morvane" "$n")
      label="$n + 10"; [[ $kind == b ]] && label="$label case-blind"
      echo "| $label | $(ms "$kind${n}_morvane") | $(ms "m${n}_floor") | $(ratio "$kind${n}_morvane" "m${n}_floor") | $(cpuMs "$kind${n}_morvane") | $(cpuMs "m${n}_floor") | $(cpuRatio "$kind${n}_morvane" "m${n}_floor") | $(awk -v k="$peak" 'BEGIN { printf "%.1f", k / 1024 }') |"
    done
  done
  echo
  echo "| workload | MORVANE ms | against ms | ratio | CPU ratio | MORVANE peak memory (MiB) |"
  echo "|---|---:|---:|---:|---:|---:|"
  peak=$(peakKib names_morvane "$nNames")
  echo "| /N, $nNames names, against the floor | $(ms names_morvane) | $(ms names_floor) | $(ratio names_morvane names_floor) | $(cpuRatio names_morvane names_floor) | $(awk -v k="$peak" 'BEGIN { printf "%.1f", k / 1024 }') |"
  peak=$(peakKib list_morvane "$nListed")
  echo "| /L, $nListed rules, against the same run with every change declined | $(ms list_morvane) | $(ms declined_morvane) | $(ratio list_morvane declined_morvane) | $(cpuRatio list_morvane declined_morvane) | $(awk -v k="$peak" 'BEGIN { printf "%.1f", k / 1024 }') |"
  echo "| /L, $nListed rules, against $nListed rules matching nothing | $(ms list_morvane) | $(ms none_morvane) | $(ratio list_morvane none_morvane) | $(cpuRatio list_morvane none_morvane) | - |"
} | tee "$results/summary.md"
if [[ -n $summaryPath ]]; then cp "$results/summary.md" "$summaryPath"; fi
