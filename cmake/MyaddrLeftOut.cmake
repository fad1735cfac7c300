# SPDX-License-Identifier: MIT
# Reads tests/left-out.txt, the one list of what each target leaves out, for
# the target of this build.
include_guard(GLOBAL)

# The architecture as the list names it; a -m32 build on x86_64 is i386.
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

myaddr_target_arch(MYADDR_TARGET_ARCH)
set(MYADDR_LEFT_OUT_LIST ${PROJECT_SOURCE_DIR}/tests/left-out.txt)
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MYADDR_LEFT_OUT_LIST})

# The names (test patterns) left out for this target.
set(MYADDR_LEFT_OUT)
file(STRINGS ${MYADDR_LEFT_OUT_LIST} myaddr_lines)
foreach(line IN LISTS myaddr_lines)
  if(line MATCHES "^[ \t]*(#|$)")
    continue()
  endif()
  if(NOT line MATCHES "^([a-z0-9_,]+)[ \t]+([A-Za-z0-9_/.*:-]+)[ \t]+([^ \t].*)$")
    message(FATAL_ERROR "${MYADDR_LEFT_OUT_LIST}: not ARCHITECTURES NAME REASON: ${line}")
  endif()
  string(REPLACE "," ";" archs "${CMAKE_MATCH_1}")
  set(name "${CMAKE_MATCH_2}")
  if(MYADDR_TARGET_ARCH IN_LIST archs AND NOT name MATCHES "^stage:")
    list(APPEND MYADDR_LEFT_OUT "${name}")
  endif()
endforeach()

# Sets out to TRUE if the CTest test `name` is left out for this target.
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
