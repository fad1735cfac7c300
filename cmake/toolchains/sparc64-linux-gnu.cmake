# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# 64-bit SPARC, big-endian, strict alignment (not a Debian release
# architecture; Debian has its cross C and C++ libraries and binutils):
# clang with binutils' sparc64 linker (lld 14 knows too few SPARC
# relocations to link even the C library's start files), run under
# qemu-sparc64.  Its word size and byte order are s390x's, and mipsel's
# run finds what strict alignment would: a short run.
#   cmake -S . -B build-sparc64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/sparc64-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR sparc64)
set(MYADDR_CROSS_TRIPLE sparc64-linux-gnu)
set(MYADDR_TARGET_ARCH sparc64)
set(MYADDR_TARGET_EMULATOR qemu-sparc64)
set(MYADDR_TARGET_RUN short)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
