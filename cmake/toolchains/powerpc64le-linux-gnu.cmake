# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# 64-bit POWER, little-endian (Debian's ppc64el): clang with lld, run under
# qemu-ppc64le.
#   cmake -S . -B build-ppc64el -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/powerpc64le-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(MYADDR_CROSS_TRIPLE powerpc64le-linux-gnu)
set(MYADDR_TARGET_ARCH ppc64el)
set(MYADDR_TARGET_EMULATOR qemu-ppc64le)
set(MYADDR_TARGET_RUN short)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
myaddr_link_with_lld()
