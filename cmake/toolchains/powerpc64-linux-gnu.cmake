# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# 64-bit POWER, big-endian, the ELFv1 ABI (Debian's ppc64 port), where a
# function's address is that of its descriptor in .opd, not of its code:
# Debian's GNU cross compilers, which build the port itself (lld cannot
# link ELFv1, and clang would need Debian 11's missing cross header
# search), run under qemu-ppc64.
#   cmake -S . -B build-ppc64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/powerpc64-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR ppc64)
set(MYADDR_CROSS_TRIPLE powerpc64-linux-gnu)
set(MYADDR_TARGET_ARCH ppc64)
set(MYADDR_TARGET_EMULATOR qemu-ppc64)
set(MYADDR_TARGET_COMPILER gcc)
set(MYADDR_TARGET_RUN short)
# The catalogue is found from the address of a function's descriptor.
set(MYADDR_TARGET_ALSO catalogue)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
