# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# 32-bit x86, little-endian, natively: the host's compilers with -m32 and
# Debian's i386 multiarch packages (libgtest-dev:i386).  Not a cross build:
# the host runs what it builds.
#   cmake -S . -B build-i386 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i386-linux-gnu.cmake
set(MYADDR_TARGET_ARCH i386)
set(CMAKE_C_FLAGS_INIT -m32)
set(CMAKE_CXX_FLAGS_INIT -m32)
set(MYADDR_TARGET_RUN full)
# Its packages are Debian's of architecture i386: where the archive cannot
# serve them, tools/check leaves out its stages.
set(MYADDR_TARGET_MULTIARCH i386)
# ThreadSanitizer has no 32-bit x86 runtime (neither g++'s nor clang's);
# valgrind's 32-bit memcheck needs the i386 loader's symbols
# (libc6-dbg:i386), and the cancellation guard it checks is the same code as
# x86_64's; the packages are built for the host (amd64), in its own build.
set(MYADDR_TARGET_LACKS thread-sanitizer valgrind packages)
