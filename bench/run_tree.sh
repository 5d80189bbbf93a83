#!/usr/bin/env bash
# Whole-program benchmark: MORVANE renaming generated trees on a tmpfs.
#
# Two workloads, as users meet them:
#   (a) 10 000 folders of 10 files, one rule that matches one name present in
#       every folder (folder.jpg becomes cover.jpg across a music library),
#       run with /R /F /Y: 10 000 renames.
#   (b) one flat folder of 100 000 files and a script of 100 rules, the last
#       of which matches one file: the walk and the matching dominate.
# Each is timed in the same run against the floor (bench/floor_rename.cpp:
# readdir, renameat2, an fsync of the folder per rename, one change line per
# rename), against find with -execdir mv -n, and against the perl rename;
# a no-match walk is timed against find alone; workload (b) is repeated with
# 1, 10, 100 and 1000 rules to show how the cost grows with the rule count;
# and the peak memory of the 100 000-file run is read with /usr/bin/time.
#
# Every timed run does the same work: before each one the renamed entries
# are renamed back (hyperfine --prepare), and every command is first run once
# and checked to have renamed exactly the expected number of entries.
#
# Usage: bench/run_tree.sh [--tiny] [--runs N] [--summary FILE] [BUILD_DIR]
#   --tiny   100 folders and 1 000 files, one run each (the smoke test)
#   BUILD_DIR defaults to build/bench (the bench preset's folder).
set -euo pipefail
cd "$(dirname "$0")/.."

nFolders=10000
nFlatFiles=100000
nRuns=10
summaryPath=""
ruleCounts=(1 10 100 1000)
buildDir=build/bench
while (($# > 0)); do
  case $1 in
    --tiny) nFolders=100; nFlatFiles=1000; nRuns=1; ruleCounts=(1 10) ;;
    --runs) nRuns=$2; shift ;;
    --summary) summaryPath=$2; shift ;;
    *) buildDir=$1 ;;
  esac
  shift
done

morvane=$(realpath "$buildDir/tool/morvane")
floor=$(realpath "$buildDir/bench/floor_rename")
for program in "$morvane" "$floor" hyperfine rename /usr/bin/time; do
  command -v "$program" >/dev/null || { echo "missing: $program" >&2; exit 1; }
done

shmRoot=/dev/shm
[[ -d $shmRoot && -w $shmRoot ]] || { echo "no writable tmpfs at $shmRoot" >&2; exit 1; }
work=$(mktemp -d "$shmRoot/morvane-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Every command runs inside the work folder with relative paths: the tool
# counts /dev/ among the system's own folders, and a relative start folder is
# never a system folder.
cd "$work"
treeA=library
treeB=flat
results=$work/results
mkdir -p "$treeA" "$treeB" "$results"

# --- Trees ------------------------------------------------------------------

echo "Generating $nFolders folders of 10 files and a flat folder of $nFlatFiles files in $work"
(
  cd "$treeA"
  for ((i = 0; i < nFolders; ++i)); do printf 'album%05d\n' "$i"; done | xargs mkdir
  for ((i = 0; i < nFolders; ++i)); do
    d=$(printf 'album%05d' "$i")
    printf '%s\n' "$d/folder.jpg" "$d/AlbumArtSmall.jpg" "$d/desktop.ini"
    for t in 01 02 03 04 05 06 07; do printf '%s\n' "$d/$t - Track $t.mp3"; done
  done | tr '\n' '\0' | xargs -0 touch
)
(
  cd "$treeB"
  for ((i = 0; i < nFlatFiles; ++i)); do
    case $((i % 4)) in
      0) printf 'IMG_%06d.JPG\n' "$i" ;;
      1) printf 'DSC%06d.ARW\n' "$i" ;;
      2) printf 'Document %06d.pdf\n' "$i" ;;
      3) printf 'track_%06d.mp3\n' "$i" ;;
    esac
  done | tr '\n' '\0' | xargs -0 touch
)
matchNumber=$(printf '%06d' $((nFlatFiles / 2 - (nFlatFiles / 2) % 4)))
matchName="IMG_$matchNumber.JPG"

# Rules that match nothing in the flat folder but make the scanner work:
# they begin with bytes the names hold, so attempts start and fail late.
# The common syntax of MORVANE, POSIX extended expressions and perl.
noMatchRule() {
  case $(($1 % 4)) in
    0) echo "IMG_[0-9]+_$1\.PNG" ;;
    1) echo "DSC[0-9]+\.(RAW|CR$1)" ;;
    2) echo "(holiday|summer) $1\.jpg" ;;
    3) echo "Document [0-9]+ \(copy $1\)\.pdf" ;;
  esac
}
matchRule="IMG_$matchNumber\.JPG"

# writeScript N FILE: N rules, the last the one that matches.
writeScript() {
  local n=$1 file=$2
  : >"$file"
  for ((k = 0; k < n - 1; ++k)); do printf '%s\tunused%d.txt\n' "$(noMatchRule "$k")" "$k" >>"$file"; done
  printf '%s\trenamed.jpg\n' "$matchRule" >>"$file"
}
for n in "${ruleCounts[@]}" 100; do writeScript "$n" "rules$n.txt"; done

# find and perl with the same 100 rules, first match deciding.
findRules=()
perlRules=""
for ((k = 0; k < 99; ++k)); do
  rule=$(noMatchRule "$k")
  findRules+=(-regex ".*/[^/]*$rule[^/]*" -execdir mv -n {} "unused$k.txt" ';' -o)
  perlRules+="if (/$rule/) { \$_ = 'unused$k.txt' } els"
done
findRules+=(-regex ".*/[^/]*$matchRule[^/]*" -execdir mv -n {} renamed.jpg ';')
perlRules+="if (/$matchRule/) { \$_ = 'renamed.jpg' }"
printf '%q ' find "$treeB" -maxdepth 1 -type f -regextype posix-extended '(' "${findRules[@]}" ')' >find_b.sh

# --- Commands -----------------------------------------------------------------

q() { printf '%q' "$1"; }
resetA="$(q "$floor") -r -f $(q "$treeA") cover.jpg=folder.jpg >/dev/null 2>&1"
resetB="$(q "$floor") -f $(q "$treeB") renamed.jpg=$matchName >/dev/null 2>&1"

declare -A cmd
cmd[a_morvane]="$(q "$morvane") /R /F /Y /Q $(q "/B:$treeA") '/E:folder\.jpg' /T:cover.jpg"
cmd[a_floor]="$(q "$floor") -r -f $(q "$treeA") folder.jpg=cover.jpg"
cmd[a_find]="find $(q "$treeA") -type f -name '*folder.jpg*' -execdir mv -n {} cover.jpg ';'"
cmd[a_rename]="find $(q "$treeA") -type f -print0 | rename -0 -d 's/.*folder\\.jpg.*/cover.jpg/s'"
cmd[w_morvane]="$(q "$morvane") /R /F /Y /Q $(q "/B:$treeA") '/E:no\.such\.name' /T:never.jpg"
cmd[w_floor]="$(q "$floor") -r -f $(q "$treeA")"
cmd[w_find]="find $(q "$treeA") -type f -name '*no.such.name*'"
cmd[b_morvane]="$(q "$morvane") rules100.txt /F /Y /Q $(q "/B:$treeB")"
cmd[b_floor]="$(q "$floor") -f $(q "$treeB") $matchName=renamed.jpg"
cmd[b_find]="bash find_b.sh"
cmd[b_rename]="find $(q "$treeB") -maxdepth 1 -type f -print0 | rename -0 -d $(q "$perlRules")"
for n in "${ruleCounts[@]}"; do
  cmd[r${n}_morvane]="$(q "$morvane") rules$n.txt /F /Y /Q $(q "/B:$treeB")"
done

# check NAME RESET EXPECTED-COUNT DIR NEWNAME: one untimed run must rename
# exactly the expected entries.
check() {
  local name=$1 reset=$2 expected=$3 dir=$4 newName=$5
  eval "${cmd[$name]}" >/dev/null 2>&1 || true
  local got
  got=$(find "$dir" -name "$newName" | wc -l)
  eval "$reset"
  if [[ $got -ne $expected ]]; then
    echo "FAILED: $name renamed $got entries, expected $expected" >&2
    exit 1
  fi
}

# timeIt NAME RESET [RUNS]: hyperfine's median in seconds into results/NAME.
# The tools that spawn a process per file get fewer runs and no warm-up.
timeIt() {
  local name=$1 reset=$2 runs=${3:-$nRuns} warmup=1
  if ((runs < nRuns)); then warmup=0; fi
  hyperfine --style basic --runs "$runs" --warmup "$warmup" --prepare "$reset" \
    --export-csv "$results/$name.csv" "${cmd[$name]}" >"$results/$name.log" 2>&1 || {
    cat "$results/$name.log" >&2
    echo "FAILED: timing $name" >&2
    exit 1
  }
  awk -F, 'NR == 2 { print $4 }' "$results/$name.csv" >"$results/$name"
  awk -F, 'NR == 2 { print $5 + $6 }' "$results/$name.csv" >"$results/$name.cpu"
}

# Wall-clock medians, and CPU time (user plus system, mean over the runs),
# which other processes on a shared machine disturb far less.
median() { cat "$results/$1"; }
ms() { awk -v s="$(median "$1")" 'BEGIN { printf "%.1f", s * 1000 }'; }
ratio() { awk -v a="$(median "$1")" -v b="$(median "$2")" 'BEGIN { printf "%.2f", a / b }'; }
cpu() { cat "$results/$1.cpu"; }
cpuMs() { awk -v s="$(cpu "$1")" 'BEGIN { printf "%.1f", s * 1000 }'; }
cpuRatio() { awk -v a="$(cpu "$1")" -v b="$(cpu "$2")" 'BEGIN { printf "%.2f", a / b }'; }

echo "Checking that every command does the expected renames"
check a_morvane "$resetA" "$nFolders" "$treeA" cover.jpg
check a_floor "$resetA" "$nFolders" "$treeA" cover.jpg
check a_find "$resetA" "$nFolders" "$treeA" cover.jpg
check a_rename "$resetA" "$nFolders" "$treeA" cover.jpg
check w_morvane "$resetA" 0 "$treeA" never.jpg
check b_morvane "$resetB" 1 "$treeB" renamed.jpg
check b_floor "$resetB" 1 "$treeB" renamed.jpg
check b_find "$resetB" 1 "$treeB" renamed.jpg
check b_rename "$resetB" 1 "$treeB" renamed.jpg
for n in "${ruleCounts[@]}"; do check "r${n}_morvane" "$resetB" 1 "$treeB" renamed.jpg; done

echo "Timing ($nRuns runs each, median)"
nSlowRuns=$((nRuns < 3 ? nRuns : 3))
for name in a_morvane a_floor a_rename w_morvane w_floor w_find; do timeIt "$name" "$resetA"; done
timeIt a_find "$resetA" "$nSlowRuns"
for name in b_morvane b_floor; do timeIt "$name" "$resetB"; done
timeIt b_rename "$resetB" "$nSlowRuns"
timeIt b_find "$resetB" "$nSlowRuns"
for n in "${ruleCounts[@]}"; do timeIt "r${n}_morvane" "$resetB"; done

# Peak resident memory of the 100 000-file run, in KiB.
eval "$resetB"
/usr/bin/time -f '%M' -o "$results/peak_kib" bash -c "${cmd[b_morvane]} >/dev/null 2>&1"
eval "$resetB"
peakKib=$(tail -n 1 "$results/peak_kib")

# --- Summary ------------------------------------------------------------------

nFirst=${ruleCounts[0]}
nLast=${ruleCounts[-1]}
slopeNs=$(awk -v a="$(cpu "r${nFirst}_morvane")" -v b="$(cpu "r${nLast}_morvane")" \
  -v n="$nFlatFiles" -v r="$((nLast - nFirst))" 'BEGIN { printf "%.2f", (b - a) * 1e9 / (n * r) }')
{
  echo "Whole program, median of $nRuns runs on tmpfs (ms); ratios are to MORVANE's time:"
  echo
  echo "| workload | MORVANE | floor | find | perl rename | MORVANE/floor | find/MORVANE | rename/MORVANE |"
  echo "|---|---:|---:|---:|---:|---:|---:|---:|"
  echo "| (a) $nFolders folders x 10 files, $nFolders renames | $(ms a_morvane) | $(ms a_floor) | $(ms a_find) | $(ms a_rename) | $(ratio a_morvane a_floor) | $(ratio a_find a_morvane) | $(ratio a_rename a_morvane) |"
  echo "| (b) $nFlatFiles files, 100 rules, 1 rename | $(ms b_morvane) | $(ms b_floor) | $(ms b_find) | $(ms b_rename) | $(ratio b_morvane b_floor) | $(ratio b_find b_morvane) | $(ratio b_rename b_morvane) |"
  echo "| no-match walk of (a) | $(ms w_morvane) | $(ms w_floor) | $(ms w_find) | - | $(ratio w_morvane w_floor) | $(ratio w_find w_morvane) | - |"
  echo
  echo "The same runs in CPU time (user + system, ms):"
  echo
  echo "| workload | MORVANE | floor | find | perl rename | MORVANE/floor | find/MORVANE | rename/MORVANE |"
  echo "|---|---:|---:|---:|---:|---:|---:|---:|"
  echo "| (a) | $(cpuMs a_morvane) | $(cpuMs a_floor) | $(cpuMs a_find) | $(cpuMs a_rename) | $(cpuRatio a_morvane a_floor) | $(cpuRatio a_find a_morvane) | $(cpuRatio a_rename a_morvane) |"
  echo "| (b) | $(cpuMs b_morvane) | $(cpuMs b_floor) | $(cpuMs b_find) | $(cpuMs b_rename) | $(cpuRatio b_morvane b_floor) | $(cpuRatio b_find b_morvane) | $(cpuRatio b_rename b_morvane) |"
  echo "| no-match walk | $(cpuMs w_morvane) | $(cpuMs w_floor) | $(cpuMs w_find) | - | $(cpuRatio w_morvane w_floor) | $(cpuRatio w_find w_morvane) | - |"
  echo
  echo "Rule count over workload (b):"
  echo
  echo "| rules | MORVANE ms | CPU ms | ns per name and rule above 1 rule (CPU) |"
  echo "|---:|---:|---:|---:|"
  for n in "${ruleCounts[@]}"; do
    perRule=$(awk -v a="$(cpu "r${nFirst}_morvane")" -v b="$(cpu "r${n}_morvane")" \
      -v f="$nFlatFiles" -v r="$((n - nFirst))" 'BEGIN { if (r > 0) printf "%.2f", (b - a) * 1e9 / (f * r); else printf "-" }')
    echo "| $n | $(ms "r${n}_morvane") | $(cpuMs "r${n}_morvane") | $perRule |"
  done
  echo
  echo "Slope from $nFirst to $nLast rules: $slopeNs ns of CPU time per name and rule (compiling the rules included)."
  echo "Peak resident memory of the $nFlatFiles-file run with 100 rules: $peakKib KiB."
} | tee "$results/summary.md"
if [[ -n $summaryPath ]]; then cp "$results/summary.md" "$summaryPath"; fi
