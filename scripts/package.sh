#!/usr/bin/env bash
# Makes the two packages of MORVANE in build/packages/:
#
#   morvane_<version>_<arch>.deb          the Linux program, its manual page
#                                         and the README, for dpkg or apt
#   morvane-<version>-windows-x86_64.zip  morvane.exe and the README
#
# from the builds of the linux and windows presets (build/linux and
# build/windows, or MORVANE_NATIVE_BUILD_DIR and MORVANE_WINDOWS_BUILD_DIR as
# for scripts/test-windows.sh). A build folder the test command has already
# made is used as it stands: CPack installs from it whatever is built, so
# only the program and the manual page are brought up to date here, and
# nothing else is compiled. Like the test command it runs unattended and
# installs the packages it needs.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$(pwd)

native_build_dir=${MORVANE_NATIVE_BUILD_DIR:-$source_dir/build/linux}
windows_build_dir=${MORVANE_WINDOWS_BUILD_DIR:-$source_dir/build/windows}
package_dir=$source_dir/build/packages

# dpkg-shlibdeps (in dpkg-dev) works out the Debian package's dependencies,
# and CPack picks the programs to give it with file.
scripts/install-missing.sh \
  "cmake:cmake" \
  "ninja-build:ninja" \
  "g++:g++" \
  "googletest:/usr/src/googletest/CMakeLists.txt" \
  "g++-mingw-w64-x86-64-posix:x86_64-w64-mingw32-g++-posix" \
  "dpkg-dev:dpkg-shlibdeps" \
  "file:file"

# build_and_pack PRESET BUILD_DIR TARGETS...
build_and_pack() {
  local preset=$1 build_dir=$2
  shift 2
  if [[ ! -f $build_dir/CMakeCache.txt ]]; then
    cmake --preset "$preset" -B "$build_dir" >/dev/null
  fi
  cmake --build "$build_dir" --target "$@"
  cpack --config "$build_dir/CPackConfig.cmake" -B "$package_dir"
}

rm -rf "$package_dir"
build_and_pack linux "$native_build_dir" morvane morvane_man
build_and_pack windows "$windows_build_dir" morvane
# CPack's working folder is of no use once the packages are made.
rm -rf "$package_dir/_CPack_Packages"
echo "Packages:"
ls -l "$package_dir"
