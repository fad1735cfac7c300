# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# Writes the header that names what the command is built from, for
# myaddr --version: the version, or the snapshot's name (tools/dist --name),
# rewritten only when the name changes, so that a new commit rebuilds the
# command and nothing else does.  Where tools/dist cannot say (no bash), the
# project's version.
#   cmake -DSOURCE=DIR -DOUT=FILE -DVERSION=X.Y.Z -P MyaddrName.cmake
execute_process(COMMAND bash ${SOURCE}/tools/dist --name
  OUTPUT_VARIABLE name OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
if(status EQUAL 0 AND name MATCHES "^myaddr-([^ \n]+)$")
  set(name ${CMAKE_MATCH_1})
else()
  set(name ${VERSION})
endif()
file(CONFIGURE OUTPUT ${OUT} CONTENT "#define MYADDR_VERSION \"${name}\"\n")
