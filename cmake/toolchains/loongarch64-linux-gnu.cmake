# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# 64-bit LoongArch, little-endian (Debian's loong64 port, whose cross
# compilers and libraries Debian 13 is the first to have): clang with
# binutils' loongarch64 linker, run under qemu-loongarch64; the stage runs
# on Debian 13 (MYADDR_TARGET_WHERE).
#   cmake -S . -B build-loong64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/loongarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR loongarch64)
set(MYADDR_CROSS_TRIPLE loongarch64-linux-gnu)
set(MYADDR_TARGET_ARCH loong64)
set(MYADDR_TARGET_EMULATOR qemu-loongarch64)
set(MYADDR_TARGET_RUN short)
set(MYADDR_TARGET_WHERE trixie)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
