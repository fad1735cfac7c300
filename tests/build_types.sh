#!/bin/sh
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# The build types differ in their optimisation flags alone, which is why
# tools/check has stages for the types whose instructions differ and no
# others (doc/testing.md): no code of the library or the command asks
# NDEBUG or assert(), and no build file asks the build type, but where the
# top level sets its default.  A line that does fails, named.
#   build_types.sh SOURCE_DIR
set -u
export LC_ALL=C
src=$1
cd "$src" || exit 1
status=0
# The code, and what is included ahead of it.
if grep -nE '\bNDEBUG\b|(^|[^_[:alnum:]])assert[[:space:]]*\(' src/* cli/* include/* cmake/*.h; then
  echo "FAIL: the lines above make the build types differ in more than their optimisation flags"
  status=1
fi
# The build files: the build type's name or its own flags, asked.
if grep -nE 'CMAKE_BUILD_TYPE|\$<CONFIG|CMAKE_[A-Z]+_FLAGS_(DEBUG|RELEASE|RELWITHDEBINFO|MINSIZEREL)' \
     CMakeLists.txt cmake/*.cmake cmake/*.in |
   grep -vE '^CMakeLists\.txt:[0-9]+: *(if\(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES\)|set\(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE\))$'; then
  echo "FAIL: the lines above make a build depend on its type's name"
  status=1
fi
[ "$status" = 0 ] && echo "the build types differ in their optimisation flags alone"
exit $status
