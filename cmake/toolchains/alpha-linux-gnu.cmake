# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# 64-bit Alpha, little-endian (a Debian port), whose C library has an ABI
# of its own (libc6.1: soname libc.so.6.1): Debian's GNU cross compilers
# (LLVM has had no Alpha backend since 3.1), run under qemu-alpha.
#   cmake -S . -B build-alpha -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/alpha-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR alpha)
set(MYADDR_CROSS_TRIPLE alpha-linux-gnu)
set(MYADDR_TARGET_ARCH alpha)
set(MYADDR_TARGET_EMULATOR qemu-alpha)
set(MYADDR_TARGET_COMPILER gcc)
set(MYADDR_TARGET_RUN short)
# The catalogue is found through a C library of its own soname.
set(MYADDR_TARGET_ALSO catalogue)
# An emulator that hands back SIOCGIFCONF's records whole, at the target's
# sizeof(ifreq) (tests/left-out.txt says which release's does not).
list(APPEND MYADDR_TARGET_NEEDS qemu-alpha-ifconf)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
