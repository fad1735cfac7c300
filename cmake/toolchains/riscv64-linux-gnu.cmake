# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# 64-bit RISC-V, little-endian: clang with binutils' riscv64 linker (lld 14
# cannot relax what clang emits), run under qemu-riscv64.
#   cmake -S . -B build-riscv64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/riscv64-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(MYADDR_CROSS_TRIPLE riscv64-linux-gnu)
set(MYADDR_TARGET_ARCH riscv64)
set(MYADDR_TARGET_EMULATOR qemu-riscv64)
set(MYADDR_TARGET_RUN short)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
