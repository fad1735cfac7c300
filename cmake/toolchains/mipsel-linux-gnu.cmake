# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# 32-bit MIPS, little-endian (o32; SOCK_DGRAM is 1 there): clang with
# binutils' mipsel linker (lld 14 cannot link C++ exception tables here),
# run under qemu-mipsel.
#   cmake -S . -B build-mipsel -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mipsel-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR mipsel)
set(MYADDR_CROSS_TRIPLE mipsel-linux-gnu)
set(MYADDR_TARGET_ARCH mipsel)
set(MYADDR_TARGET_EMULATOR qemu-mipsel)
set(MYADDR_TARGET_RUN full)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
