# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# Shared by the cross toolchain files: clang for the target named by
# MYADDR_CROSS_TRIPLE, Debian's cross C library and libstdc++ (under
# /usr/<triple>), and qemu-user to run what is built.  There is no
# binfmt_misc registration to rely on, so every target program runs through
# CMAKE_CROSSCOMPILING_EMULATOR, which CTest and gtest_discover_tests use.
# The including file sets CMAKE_SYSTEM_PROCESSOR, MYADDR_CROSS_TRIPLE and
# MYADDR_TARGET_ARCH, the target's name in targets.txt and
# tests/left-out.txt.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${MYADDR_CROSS_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${MYADDR_CROSS_TRIPLE})

set(MYADDR_CROSS_ROOT /usr/${MYADDR_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH ${MYADDR_CROSS_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The emulator is not always named after the processor (qemu-arm serves
# armel and armhf, qemu-ppc64le ppc64el): targets.txt names it.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/targets.txt MYADDR_TARGET_ROW
  REGEX "^${MYADDR_TARGET_ARCH}[ \t]")
if(NOT MYADDR_TARGET_ROW MATCHES "^[^ \t]+[ \t]+[^ \t]+[ \t]+(qemu-[^ \t]+)")
  message(FATAL_ERROR "cmake/toolchains/targets.txt names no emulator for ${MYADDR_TARGET_ARCH}")
endif()
find_program(MYADDR_QEMU_${MYADDR_TARGET_ARCH} ${CMAKE_MATCH_1} REQUIRED)
# -L is QEMU_LD_PREFIX: the target's dynamic loader and libraries.  In the
# cache, where tools/check reads it to run the target's programs itself.
set(CMAKE_CROSSCOMPILING_EMULATOR ${MYADDR_QEMU_${MYADDR_TARGET_ARCH}} -L ${MYADDR_CROSS_ROOT}
  CACHE STRING "Runs the target's programs")

# binutils' readelf for the target, which the export test reads.
find_program(CMAKE_READELF ${MYADDR_CROSS_TRIPLE}-readelf REQUIRED)

# Links with lld, where the target's lld is good enough (the including file
# says so by calling this), rather than binutils' linker for the triple,
# which clang finds by its name.
macro(myaddr_link_with_lld)
  foreach(kind EXE SHARED MODULE)
    string(APPEND CMAKE_${kind}_LINKER_FLAGS_INIT " -fuse-ld=lld")
  endforeach()
endmacro()
