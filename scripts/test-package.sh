#!/usr/bin/env bash
# The package stage of the tests: makes both packages (scripts/package.sh),
# unpacks the Debian package into a scratch root as dpkg would install it,
# and runs the program found there. It checks the usage text (with the
# package's version) and its exit code 1, the manual page, one rename and
# its undo script, and that the zip holds morvane.exe and the README.
#
# Unpacking with dpkg-deb needs neither root nor a terminal, and leaves the
# machine's own package database alone.
set -euo pipefail
cd "$(dirname "$0")/.."
stage_start=$SECONDS

bash scripts/package.sh
packages=build/packages
debs=("$packages"/morvane_*.deb)
zips=("$packages"/morvane-*-windows-x86_64.zip)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/morvane-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "Package stage: $*" >&2
  exit 1
}

echo "== ${debs[0]}"
dpkg-deb -f "${debs[0]}" Package Version Architecture Depends Section
dpkg-deb -c "${debs[0]}"
root=$scratch/root
dpkg-deb -x "${debs[0]}" "$root"
program=$root/usr/bin/morvane
[[ -x $program ]] || fail "no usr/bin/morvane in the package"
zcat "$root/usr/share/man/man1/morvane.1.gz" | grep -q '^\.TH MORVANE 1 ' ||
  fail "no manual page usr/share/man/man1/morvane.1.gz"
[[ -f $root/usr/share/doc/morvane/README.md ]] || fail "no README in usr/share/doc/morvane"

# No argument: the usage text on standard output, nothing on standard error,
# exit code 1. The program's version is the package's, without the tilde
# that orders a pre-release in Debian.
version=$(dpkg-deb -f "${debs[0]}" Version)
status=0
"$program" >"$scratch/out" 2>"$scratch/err" </dev/null || status=$?
((status == 1)) || fail "the program without argument exited with $status, not 1"
[[ ! -s $scratch/err ]] || fail "the program without argument wrote to standard error"
grep -q '^Usage: morvane \[script\]' "$scratch/out" || fail "no usage text"
grep -q "^Version ${version/\~/} " "$scratch/out" || fail "the usage text does not show version $version"

# One rename with an undo script, and the undo.
mkdir "$scratch/tree"
touch "$scratch/tree/IMG_0001.JPG"
(cd "$scratch" && "$program" /E:IMG_ /T:beach.jpg /F /Y /Q /B:tree /U:undo.sh \
  >"$scratch/out" 2>"$scratch/err" </dev/null) || fail "the rename run failed: $(cat "$scratch/err")"
[[ -f $scratch/tree/beach.jpg && ! -e $scratch/tree/IMG_0001.JPG ]] || fail "the file was not renamed"
(cd "$scratch" && sh undo.sh >/dev/null </dev/null) || fail "the undo script failed"
[[ -f $scratch/tree/IMG_0001.JPG && ! -e $scratch/tree/beach.jpg ]] || fail "the undo did not move it back"

echo "== ${zips[0]}"
cmake -E tar tf "${zips[0]}" | tee "$scratch/zip"
grep -q '/morvane\.exe$' "$scratch/zip" || fail "no morvane.exe in the zip"
grep -q '/README\.md$' "$scratch/zip" || fail "no README.md in the zip"

echo "== Package stage passed in $((SECONDS - stage_start)) s"
