# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# 64-bit IBM Z, big-endian: clang with binutils' s390x linker (lld has no
# SystemZ support), run under qemu-s390x.
#   cmake -S . -B build-s390x -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/s390x-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(MYADDR_CROSS_TRIPLE s390x-linux-gnu)
set(MYADDR_TARGET_ARCH s390x)
set(MYADDR_TARGET_EMULATOR qemu-s390x)
set(MYADDR_TARGET_RUN full)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
