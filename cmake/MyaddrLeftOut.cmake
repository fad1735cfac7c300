# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# Reads tests/left-out.txt, the one list of what each target and release
# leaves out, for one build.  The one reader of that list: included by the
# build, and run by tools/check as a script,
#   cmake -DMYADDR_TARGET_ARCH=TARGET [-DMYADDR_RELEASE=RELEASE] -P cmake/MyaddrLeftOut.cmake
# which prints each entry that applies as NAME, a tab and REASON.
include_guard(GLOBAL)

# The target as the list names it.  A toolchain file may name it
# (MYADDR_TARGET_ARCH); otherwise it is the processor, and a -m32 build on
# x86_64 is i386.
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

# Sets <names> to the names of the entries of <list> that apply to <target>
# on <release>, in order.  With PRINT, also prints each as NAME, a tab and
# REASON on standard output.
function(myaddr_read_left_out list target release names)
  cmake_parse_arguments(PARSE_ARGV 4 arg "PRINT" "" "")
  set(found)
  file(STRINGS ${list} lines)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*(#|$)")
      continue()
    endif()
    if(NOT line MATCHES "^([a-z0-9_@,]+)[ \t]+([A-Za-z0-9_/.*:-]+)[ \t]+([^ \t].*)$")
      message(FATAL_ERROR "${list}: not WHERE NAME REASON: ${line}")
    endif()
    set(name "${CMAKE_MATCH_2}")
    set(reason "${CMAKE_MATCH_3}")
    string(REPLACE "," ";" selectors "${CMAKE_MATCH_1}")
    foreach(selector IN LISTS selectors)
      if(selector STREQUAL target OR selector STREQUAL release OR selector STREQUAL "${target}@${release}")
        list(APPEND found "${name}")
        if(arg_PRINT)
          # message() writes to standard error; the caller reads standard output.
          execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${name}\t${reason}")
        endif()
        break()
      endif()
    endforeach()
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
  myaddr_read_left_out(${MYADDR_LEFT_OUT_LIST} "${MYADDR_TARGET_ARCH}" "${MYADDR_RELEASE}" names PRINT)
  return()
endif()

set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MYADDR_LEFT_OUT_LIST})

# The names (test patterns) left out for this build; stages are tools/check's.
myaddr_read_left_out(${MYADDR_LEFT_OUT_LIST} "${MYADDR_TARGET_ARCH}" "${MYADDR_RELEASE}" names)
set(MYADDR_LEFT_OUT)
foreach(name IN LISTS names)
  if(NOT name MATCHES "^stage:")
    list(APPEND MYADDR_LEFT_OUT "${name}")
  endif()
endforeach()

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
