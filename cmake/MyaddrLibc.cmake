# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# The C library's soname, as this build's compiler links it, for the tests
# of what the built files need: MYADDR_TARGET_LIBC where the toolchain file
# names it (musl's libc.so is the library itself), or else the shared object
# that glibc's libc.so, a linker script, names (libc.so.6; libc.so.6.1 on
# alpha).
include_guard(GLOBAL)
function(myaddr_libc_soname out)
  if(DEFINED MYADDR_TARGET_LIBC)
    set(${out} ${MYADDR_TARGET_LIBC} PARENT_SCOPE)
    return()
  endif()
  set(args)
  if(CMAKE_C_COMPILER_TARGET)
    list(APPEND args ${CMAKE_C_COMPILE_OPTIONS_TARGET}${CMAKE_C_COMPILER_TARGET})
  endif()
  # -m32 (i386) chooses another libc.so.
  separate_arguments(flags UNIX_COMMAND "${CMAKE_C_FLAGS}")
  execute_process(COMMAND ${CMAKE_C_COMPILER} ${args} ${flags} -print-file-name=libc.so
    OUTPUT_VARIABLE script OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  set(soname "")
  if(NOT failed AND EXISTS "${script}")
    file(STRINGS "${script}" group REGEX "^[ \t]*GROUP")
    string(REGEX MATCH "libc\\.so\\.[0-9.]*[0-9]" soname "${group}")
  endif()
  if(soname STREQUAL "")
    message(FATAL_ERROR "The C library's soname: ${CMAKE_C_COMPILER} -print-file-name=libc.so gave '${script}', which names none")
  endif()
  set(${out} ${soname} PARENT_SCOPE)
endfunction()
