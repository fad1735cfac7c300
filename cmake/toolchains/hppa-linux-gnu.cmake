# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# 32-bit PA-RISC, big-endian, with a stack that grows upward (a Debian
# port): Debian's GNU cross compilers (LLVM has no hppa backend), run under
# qemu-hppa.  GCC has no stack protector for it.
#   cmake -S . -B build-hppa -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/hppa-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR hppa)
set(MYADDR_CROSS_TRIPLE hppa-linux-gnu)
set(MYADDR_TARGET_ARCH hppa)
set(MYADDR_TARGET_EMULATOR qemu-hppa)
set(MYADDR_TARGET_COMPILER gcc)
set(MYADDR_TARGET_RUN short)
# The stack tests (process) measure a call's stack in the direction no
# other target's grows.
set(MYADDR_TARGET_ALSO catalogue process)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
