# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# What this build's tests leave out, for tests/CMakeLists.txt: MYADDR_LACKS,
# the needs (test labels) that the build lacks, from its toolchain file
# (MYADDR_TARGET_LACKS), from its byte order, and from the release's lines
# in tests/left-out.txt; and MYADDR_LEFT_OUT, the tests that the list's
# one-offs leave out by name.  tools/check runs it as a script,
#   cmake -DMYADDR_TARGET_ARCH=TARGET [-DMYADDR_TARGET_EMULATED=ON] [-DMYADDR_RELEASE=RELEASE] -P cmake/MyaddrLeftOut.cmake
# which prints each line that applies as NAME, a tab and REASON.
include_guard(GLOBAL)
if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.18)
endif()

# The target as the list names it: what its toolchain file names it
# (MYADDR_TARGET_ARCH), or else the processor, a -m32 build on x86_64 being
# i386.
function(myaddr_target_arch out)
  set(arch ${CMAKE_SYSTEM_PROCESSOR})
  if(arch MATCHES "^(x86_64|amd64|AMD64|i[3-6]86)$")
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      set(arch i386)
    else()
      set(arch x86_64)
    endif()
  endif()
  set(${out} ${arch} PARENT_SCOPE)
endfunction()

# The Debian release this runs on (its code name), or "" elsewhere.
function(myaddr_release out)
  set(release "")
  if(EXISTS /etc/os-release)
    file(STRINGS /etc/os-release line REGEX "^VERSION_CODENAME=")
    string(REGEX REPLACE "^VERSION_CODENAME=\"?([^\"]*)\"?$" "\\1" release "${line}")
  endif()
  set(${out} "${release}" PARENT_SCOPE)
endfunction()

# Sets <names> to the names of the lines of <list> that apply to <target>
# (emulated or not) on <release>, in order.  With PRINT, also prints each
# as NAME, a tab and REASON on standard output.
function(myaddr_read_left_out list target is_emulated release names)
  cmake_parse_arguments(PARSE_ARGV 5 arg "PRINT" "" "")
  set(found)
  file(STRINGS ${list} lines)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*(#|$)")
      continue()
    endif()
    if(NOT line MATCHES "^([a-z0-9_+]+)[ \t]+([A-Za-z0-9_/.*:-]+)[ \t]+([^ \t].*)$")
      message(FATAL_ERROR "${list}: not WHERE NAME REASON: ${line}")
    endif()
    set(name "${CMAKE_MATCH_2}")
    set(reason "${CMAKE_MATCH_3}")
    string(REPLACE "+" ";" conditions "${CMAKE_MATCH_1}")
    set(applies TRUE)
    foreach(condition IN LISTS conditions)
      if(NOT (condition STREQUAL target OR condition STREQUAL release OR (condition STREQUAL "emulated" AND is_emulated)))
        set(applies FALSE)
      endif()
    endforeach()
    if(applies)
      list(APPEND found "${name}")
      if(arg_PRINT)
        # message() writes to standard error; the caller reads standard output.
        execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${name}\t${reason}")
      endif()
    endif()
  endforeach()
  set(${names} "${found}" PARENT_SCOPE)
endfunction()

set(MYADDR_LEFT_OUT_LIST ${CMAKE_CURRENT_LIST_DIR}/../tests/left-out.txt)
get_filename_component(MYADDR_LEFT_OUT_LIST ${MYADDR_LEFT_OUT_LIST} ABSOLUTE)
if(NOT DEFINED MYADDR_TARGET_ARCH)
  myaddr_target_arch(MYADDR_TARGET_ARCH)
endif()
if(NOT DEFINED MYADDR_RELEASE)
  myaddr_release(MYADDR_RELEASE)
endif()

if(CMAKE_SCRIPT_MODE_FILE)
  myaddr_read_left_out(${MYADDR_LEFT_OUT_LIST} "${MYADDR_TARGET_ARCH}" "${MYADDR_TARGET_EMULATED}" "${MYADDR_RELEASE}"
    names PRINT)
  return()
endif()

set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MYADDR_LEFT_OUT_LIST})

set(emulated FALSE)
if(CMAKE_CROSSCOMPILING_EMULATOR)
  set(emulated TRUE)
endif()
myaddr_read_left_out(${MYADDR_LEFT_OUT_LIST} "${MYADDR_TARGET_ARCH}" "${emulated}" "${MYADDR_RELEASE}" names)
set(MYADDR_LEFT_OUT)
set(MYADDR_LACKS ${MYADDR_TARGET_LACKS})
foreach(name IN LISTS names)
  if(name MATCHES "^need:(.*)$")
    list(APPEND MYADDR_LACKS "${CMAKE_MATCH_1}")
  else()
    list(APPEND MYADDR_LEFT_OUT "${name}")
  endif()
endforeach()
# The tests' German comes from the host's compiled locale files, which are
# in the host's byte order (little-endian): a big-endian C library under
# the emulator cannot load them.
if(emulated)
  include(TestBigEndian)
  test_big_endian(big_endian)
  if(big_endian)
    list(APPEND MYADDR_LACKS locale)
  endif()
endif()
# Sanitizers change every frame and replace the allocator: their builds are
# for the library's own tests, and what reads the built files, counts the
# whole process, runs the host's tools or builds the project again is for
# the plain builds.
if(MYADDR_SANITIZE)
  list(APPEND MYADDR_LACKS process files host-tools rebuild valgrind fuzzer)
endif()
list(REMOVE_DUPLICATES MYADDR_LACKS)
# For tools/check, which says what each build leaves out.
set(MYADDR_TESTS_LACK "${MYADDR_LACKS}" CACHE INTERNAL "The test labels this build leaves out")
set(MYADDR_TESTS_LEFT_OUT "${MYADDR_LEFT_OUT}" CACHE INTERNAL "The tests this build leaves out by name")

# Sets out to TRUE if the CTest test `name` is left out for this build.
function(myaddr_left_out name out)
  set(${out} FALSE PARENT_SCOPE)
  foreach(pattern IN LISTS MYADDR_LEFT_OUT)
    string(REPLACE "." "\\." regex "${pattern}")
    string(REPLACE "*" ".*" regex "${regex}")
    if(name MATCHES "^${regex}$")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# A GoogleTest filter that leaves out every listed case, or "" for none.
function(myaddr_left_out_gtest_filter out)
  set(filter "")
  if(MYADDR_LEFT_OUT)
    list(JOIN MYADDR_LEFT_OUT ":" filter)
    set(filter "-${filter}")
  endif()
  set(${out} "${filter}" PARENT_SCOPE)
endfunction()
