# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# 64-bit ARM, little-endian: clang with lld, run under qemu-aarch64.
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(MYADDR_CROSS_TRIPLE aarch64-linux-gnu)
set(MYADDR_TARGET_ARCH aarch64)
set(MYADDR_TARGET_EMULATOR qemu-aarch64)
set(MYADDR_TARGET_RUN full)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
myaddr_link_with_lld()
