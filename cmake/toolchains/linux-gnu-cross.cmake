# SPDX-License-Identifier: MIT
# Shared by the cross toolchain files: clang for the target named by
# MYADDR_CROSS_TRIPLE, Debian's cross C library and libstdc++ (under
# /usr/<triple>), and qemu-user to run what is built.  There is no
# binfmt_misc registration to rely on, so every target program runs through
# CMAKE_CROSSCOMPILING_EMULATOR, which CTest and gtest_discover_tests use.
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

find_program(MYADDR_QEMU_${CMAKE_SYSTEM_PROCESSOR} qemu-${CMAKE_SYSTEM_PROCESSOR} REQUIRED)
# -L is QEMU_LD_PREFIX: the target's dynamic loader and libraries.
set(CMAKE_CROSSCOMPILING_EMULATOR ${MYADDR_QEMU_${CMAKE_SYSTEM_PROCESSOR}} -L ${MYADDR_CROSS_ROOT})

# binutils' readelf for the target, which the export test reads.
find_program(CMAKE_READELF ${MYADDR_CROSS_TRIPLE}-readelf REQUIRED)
