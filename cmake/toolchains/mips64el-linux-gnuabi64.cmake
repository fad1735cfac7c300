# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# 64-bit MIPS, little-endian (n64; SOCK_DGRAM is 1 there): clang with
# binutils' mips64el linker (lld 14 cannot link C++ exception tables here),
# run under qemu-mips64el.
#   cmake -S . -B build-mips64el -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mips64el-linux-gnuabi64.cmake
set(CMAKE_SYSTEM_PROCESSOR mips64el)
set(MYADDR_CROSS_TRIPLE mips64el-linux-gnuabi64)
set(MYADDR_TARGET_ARCH mips64el)
set(MYADDR_TARGET_EMULATOR qemu-mips64el)
set(MYADDR_TARGET_RUN short)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
