# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# 32-bit POWER, big-endian: clang with lld, run under qemu-ppc.  Left alone,
# clang 14's driver takes the host's lib32 start files for this target: -B
# and -L point it at the cross C library's own.  lld needs the secure PLT
# (glibc's powerpc ABI), which clang does not choose by itself.
#   cmake -S . -B build-powerpc -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/powerpc-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR powerpc)
set(MYADDR_CROSS_TRIPLE powerpc-linux-gnu)
set(MYADDR_TARGET_ARCH powerpc)
set(MYADDR_TARGET_EMULATOR qemu-ppc)
set(MYADDR_TARGET_RUN full)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
set(CMAKE_C_FLAGS_INIT -msecure-plt)
set(CMAKE_CXX_FLAGS_INIT -msecure-plt)
myaddr_link_with_lld()
foreach(kind EXE SHARED MODULE)
  string(APPEND CMAKE_${kind}_LINKER_FLAGS_INIT " -B${MYADDR_CROSS_ROOT}/lib -L${MYADDR_CROSS_ROOT}/lib")
endforeach()
