# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# What Debian's hardening=+all gives, and the stack-clash and control-flow
# protection that newer releases add, for the library and the command.  A
# packager whose own flags supply these turns MYADDR_HARDENING off.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)

# Each flag where the compiler takes it: -fcf-protection is for x86 alone,
# clang 14 has no stack-clash probes for aarch64, and GCC has no stack
# protector for hppa.  There the compilers refuse or ignore a flag, with a
# warning that -Werror turns into a no.
set(myaddr_hardening_compile "")
foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "MYADDR_HAVE${flag}" have)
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
