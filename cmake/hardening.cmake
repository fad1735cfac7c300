# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# What Debian's hardening=+all gives, and the stack-clash and control-flow
# protection that newer releases add, for the library and the command.  A
# packager whose own flags supply these turns MYADDR_HARDENING off.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)

set(myaddr_hardening_compile -fstack-protector-strong)
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "MYADDR_HAVE${flag}" have)
  # -fcf-protection is for x86 alone, and clang 14 has no stack-clash
  # probes for aarch64: there the compilers refuse or ignore them, with a
  # warning that -Werror turns into a no.
  set(CMAKE_REQUIRED_FLAGS -Werror)
  check_cxx_compiler_flag(${flag} ${have})
  unset(CMAKE_REQUIRED_FLAGS)
  if(${have})
    list(APPEND myaddr_hardening_compile ${flag})
  endif()
endforeach()

function(myaddr_harden target)
  if(NOT MYADDR_HARDENING)
    return()
  endif()
  target_compile_options(${target} PRIVATE ${myaddr_hardening_compile})
  # _FORTIFY_SOURCE=2 when the compiler optimises (cmake/fortify.h).
  target_compile_options(${target} PRIVATE "SHELL:-include ${PROJECT_SOURCE_DIR}/cmake/fortify.h")
  target_link_options(${target} PRIVATE -Wl,-z,relro -Wl,-z,now)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()
