# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# 32-bit m68k, big-endian, int and pointers aligned to 2 (so struct ifreq is
# too; a Debian port): Debian's GNU cross compilers, run under qemu-m68k.
# clang cannot build it: clang 14's m68k backend crashes on plain C files,
# miscompiles what it builds, and aligns records to 4 where the C library's
# ABI has 2.
#   cmake -S . -B build-m68k -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/m68k-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR m68k)
set(MYADDR_CROSS_TRIPLE m68k-linux-gnu)
set(MYADDR_TARGET_ARCH m68k)
set(MYADDR_TARGET_EMULATOR qemu-m68k)
set(MYADDR_TARGET_COMPILER gcc)
set(MYADDR_TARGET_RUN short)
# The catalogue is found from a function's address in a file whose
# records are aligned as no other target's.
set(MYADDR_TARGET_ALSO catalogue)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
