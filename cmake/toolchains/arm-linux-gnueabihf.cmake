# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# 32-bit ARM, little-endian, hard float (Debian's armhf: ARMv7-A, Thumb-2,
# VFPv3-D16): clang with lld, run under qemu-arm.
#   cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/arm-linux-gnueabihf.cmake
set(CMAKE_SYSTEM_PROCESSOR arm)
set(MYADDR_CROSS_TRIPLE arm-linux-gnueabihf)
set(MYADDR_TARGET_ARCH armhf)
set(MYADDR_TARGET_EMULATOR qemu-arm)
set(MYADDR_TARGET_RUN full)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
set(CMAKE_C_FLAGS_INIT "-march=armv7-a -mfpu=vfpv3-d16 -mthumb")
set(CMAKE_CXX_FLAGS_INIT "-march=armv7-a -mfpu=vfpv3-d16 -mthumb")
myaddr_link_with_lld()
