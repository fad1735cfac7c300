# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# 32-bit ARM, little-endian, soft float (Debian's armel: ARMv5TE): clang
# with lld, run under qemu-arm.
#   cmake -S . -B build-armel -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/arm-linux-gnueabi.cmake
set(CMAKE_SYSTEM_PROCESSOR arm)
set(MYADDR_CROSS_TRIPLE arm-linux-gnueabi)
set(MYADDR_TARGET_ARCH armel)
set(MYADDR_TARGET_EMULATOR qemu-arm)
set(MYADDR_TARGET_RUN short)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
set(CMAKE_C_FLAGS_INIT -march=armv5te)
set(CMAKE_CXX_FLAGS_INIT -march=armv5te)
myaddr_link_with_lld()
# ARMv5 has no atomic instructions: the tests' atomics are calls into
# libatomic (the kernel's helpers), linked only into what uses them, so that
# the library still needs the C library alone.
foreach(kind EXE SHARED MODULE)
  string(APPEND CMAKE_${kind}_LINKER_FLAGS_INIT " -Wl,--push-state,--as-needed,-latomic,--pop-state")
endforeach()
