# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# 32-bit SuperH (SH-4), little-endian (a Debian port): Debian's GNU cross
# compilers (LLVM has no SuperH backend), run under qemu-sh4.  Debian 12's
# qemu-sh4 (7.2) crashes on a program of a few lines; Debian 13's runs
# them: the stage runs on Debian 13 (MYADDR_TARGET_WHERE).
#   cmake -S . -B build-sh4 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/sh4-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR sh4)
set(MYADDR_CROSS_TRIPLE sh4-linux-gnu)
set(MYADDR_TARGET_ARCH sh4)
set(MYADDR_TARGET_EMULATOR qemu-sh4)
set(MYADDR_TARGET_COMPILER gcc)
set(MYADDR_TARGET_RUN short)
set(MYADDR_TARGET_WHERE trixie)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
