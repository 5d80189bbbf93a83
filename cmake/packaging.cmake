# The packages CPack makes from the install rules: a Debian package from a
# Linux build and a zip from the Windows build (scripts/package.sh makes
# both).
#
# The version is read from the program's own version constant, so that the
# package can never claim another version than the program prints. It is "1.04a", an alpha of
# 1.04; Debian orders "1.04a" after "1.04", so the package says "1.04~a",
# which sorts before it, as a pre-release should.
file(STRINGS ${PROJECT_SOURCE_DIR}/tool/usage.cpp MORVANE_VERSION_LINE
     REGEX "kVersion\\[\\] = \"[0-9]+\\.[0-9]+[a-z]* ")
if(NOT MORVANE_VERSION_LINE MATCHES "\"([0-9]+\\.[0-9]+[a-z]*) ")
  message(FATAL_ERROR "No kVersion constant found in tool/usage.cpp")
endif()
set(MORVANE_VERSION ${CMAKE_MATCH_1})
string(REGEX REPLACE "([0-9])([a-z]+)$" "\\1~\\2" MORVANE_DEBIAN_VERSION ${MORVANE_VERSION})

set(MORVANE_MAINTAINER "The MORVANE developers <maintainers@morvane.invalid>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_PACKAGE_NAME morvane)
set(CPACK_PACKAGE_VERSION ${MORVANE_VERSION})
set(CPACK_PACKAGE_VENDOR "The MORVANE developers")
set(CPACK_PACKAGE_CONTACT ${MORVANE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rename files and folders in bulk by pattern")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "MORVANE walks a folder tree and renames every file or folder whose name\n"
  "matches one of a list of patterns, each with a fixed new name. Every change\n"
  "is shown and confirmed with a single key unless told otherwise; an existing\n"
  "entry is never overwritten, and an undo script can move every renamed entry\n"
  "back.")
# Debug information stays in the build folder; the packages carry stripped
# programs.
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME morvane-${MORVANE_VERSION}-windows-x86_64)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_VERSION ${MORVANE_DEBIAN_VERSION})
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The dependencies (the C and C++ run-time libraries, no more) are read
  # from the program itself by dpkg-shlibdeps.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
