# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# Shared by the cross toolchain files: the compiler for the target named by
# MYADDR_CROSS_TRIPLE, Debian's cross C library and libstdc++ (under
# /usr/<triple>), and qemu-user to run what is built.  There is no
# binfmt_misc registration to rely on, so every target program runs through
# CMAKE_CROSSCOMPILING_EMULATOR, which CTest and gtest_discover_tests use.
#
# A target's toolchain file declares what the target is, and then includes
# this file:
#   CMAKE_SYSTEM_PROCESSOR, MYADDR_CROSS_TRIPLE
#   MYADDR_TARGET_ARCH      its name, as tools/check and tests/left-out.txt
#                           know it
#   MYADDR_TARGET_EMULATOR  the qemu-user program that runs its programs
#   MYADDR_TARGET_RUN       full: the whole suite, and the sanitizer stages
#                           the target does not lack; short: a part of it
#                           (doc/platforms.md, "Full and short runs")
#   MYADDR_TARGET_LACKS     what the target lacks besides what every target
#                           here lacks (below): test labels and stages
#   MYADDR_TARGET_ALSO      test labels a short run runs besides its own
#                           (tools/check), for what this target alone can
#                           show
#   MYADDR_TARGET_COMPILER  clang (the default): clang for the triple; gcc:
#                           Debian's GNU cross compilers, TRIPLE-gcc and
#                           TRIPLE-g++ (g++-TRIPLE), for a target clang
#                           cannot build
#   MYADDR_TARGET_WHERE     a Debian release (its code name), for a target
#                           whose packages or emulator only that release has
#                           (as good enough): on another, tools/check runs
#                           its stage in a fresh root of it (tools/debian-root)
set(CMAKE_SYSTEM_NAME Linux)
if(NOT DEFINED MYADDR_TARGET_COMPILER)
  set(MYADDR_TARGET_COMPILER clang)
endif()
if(MYADDR_TARGET_COMPILER STREQUAL gcc)
  set(CMAKE_C_COMPILER ${MYADDR_CROSS_TRIPLE}-gcc)
  set(CMAKE_CXX_COMPILER ${MYADDR_CROSS_TRIPLE}-g++)
elseif(MYADDR_TARGET_COMPILER STREQUAL clang)
  set(CMAKE_C_COMPILER clang)
  set(CMAKE_CXX_COMPILER clang++)
  set(CMAKE_C_COMPILER_TARGET ${MYADDR_CROSS_TRIPLE})
  set(CMAKE_CXX_COMPILER_TARGET ${MYADDR_CROSS_TRIPLE})
  # clang must search Debian's cross C++ library headers (tests/left-out.txt
  # says which release's does not).
  list(APPEND MYADDR_TARGET_NEEDS clang-cross)
else()
  message(FATAL_ERROR "MYADDR_TARGET_COMPILER is clang or gcc, not ${MYADDR_TARGET_COMPILER}")
endif()

set(MYADDR_CROSS_ROOT /usr/${MYADDR_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH ${MYADDR_CROSS_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# What qemu-user lacks, for every target it runs: seccomp (it refuses
# PR_SET_SECCOMP with EINVAL), valgrind, and the runtimes of the sanitizers
# and of libFuzzer, whose shadow memory does not map under it either.  The
# host's own tools and packages are tested in the host's build.
list(APPEND MYADDR_TARGET_LACKS seccomp valgrind fuzzer host-tools packages sanitizers thread-sanitizer)
# CMake reads a toolchain file more than once.
foreach(list MYADDR_TARGET_LACKS MYADDR_TARGET_NEEDS)
  if(DEFINED ${list})
    list(REMOVE_DUPLICATES ${list})
  endif()
endforeach()

# Describing the target (cmake/target) needs none of its tools, which a
# release that runs it in a root of another may lack.
if(NOT MYADDR_TARGET_DESCRIBE_ONLY)
  find_program(MYADDR_QEMU_${MYADDR_TARGET_ARCH} ${MYADDR_TARGET_EMULATOR} REQUIRED)
  # -L is QEMU_LD_PREFIX: the target's dynamic loader and libraries.  In the
  # cache, where tools/check reads it to run the target's programs itself.
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MYADDR_QEMU_${MYADDR_TARGET_ARCH}} -L ${MYADDR_CROSS_ROOT}
    CACHE STRING "Runs the target's programs")

  # binutils' readelf for the target, which the export test reads.
  find_program(CMAKE_READELF ${MYADDR_CROSS_TRIPLE}-readelf REQUIRED)
endif()

# Links with lld, where the target's lld is good enough (the including file
# says so by calling this), rather than binutils' linker for the triple,
# which clang (and GCC) finds by its name.
macro(myaddr_link_with_lld)
  foreach(kind EXE SHARED MODULE)
    string(APPEND CMAKE_${kind}_LINKER_FLAGS_INIT " -fuse-ld=lld")
  endforeach()
endmacro()
