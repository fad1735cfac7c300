# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# x86_64 with the musl C library (musl-dev): clang for x86_64-linux-musl,
# with libc++'s headers (libc++-N-dev, clang's N) for the C++ sources.  The library
# and the command need no C++ runtime, and Debian has no musl build of one:
# nothing C++ is linked (-nostdlib++), and compiler-rt stands in for
# libgcc.  The host runs what it builds, through musl's own loader.
#   cmake -S . -B build-musl -DMYADDR_BUILD_TESTS=OFF -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/x86_64-linux-musl.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MYADDR_TARGET_ARCH musl)
# GoogleTest cannot be linked for musl: its builds are tested from outside
# (tests/outside).
set(MYADDR_TARGET_RUN outside)
# What its programs are run by, and the one library they may need from it.
set(MYADDR_TARGET_LOADER /lib/ld-musl-x86_64.so.1)
set(MYADDR_TARGET_LIBC libc.so)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET x86_64-linux-musl)
set(CMAKE_CXX_COMPILER_TARGET x86_64-linux-musl)

# Without a sysroot clang quietly takes glibc's headers and start files.
# This one is links, made in the build tree, to what musl-dev installs, to
# musl's loader, and to the kernel's headers (for the tests' seccomp
# filters; musl-dev has none of its own).
set(MYADDR_MUSL_SYSROOT ${CMAKE_BINARY_DIR}/musl-sysroot)
if(NOT EXISTS ${MYADDR_MUSL_SYSROOT}/usr/lib)
  file(MAKE_DIRECTORY ${MYADDR_MUSL_SYSROOT}/usr/include ${MYADDR_MUSL_SYSROOT}/lib)
  file(GLOB musl_headers /usr/include/x86_64-linux-musl/*)
  foreach(header IN LISTS musl_headers)
    get_filename_component(name ${header} NAME)
    file(CREATE_LINK ${header} ${MYADDR_MUSL_SYSROOT}/usr/include/${name} SYMBOLIC)
  endforeach()
  foreach(kernel linux asm-generic x86_64-linux-gnu/asm)
    get_filename_component(name ${kernel} NAME)
    file(CREATE_LINK /usr/include/${kernel} ${MYADDR_MUSL_SYSROOT}/usr/include/${name} SYMBOLIC)
  endforeach()
  file(CREATE_LINK /usr/lib/x86_64-linux-musl ${MYADDR_MUSL_SYSROOT}/usr/lib SYMBOLIC)
  file(CREATE_LINK ${MYADDR_TARGET_LOADER} ${MYADDR_MUSL_SYSROOT}${MYADDR_TARGET_LOADER} SYMBOLIC)
endif()
set(CMAKE_SYSROOT ${MYADDR_MUSL_SYSROOT})

set(CMAKE_C_FLAGS_INIT "")
# The headers of the libc++ of clang's own version (libc++-N-dev).
execute_process(COMMAND clang --version OUTPUT_VARIABLE clang_says ERROR_QUIET)
string(REGEX MATCH "version ([0-9]+)" clang_version "${clang_says}")
set(CMAKE_CXX_FLAGS_INIT "-nostdinc++ -isystem /usr/lib/llvm-${CMAKE_MATCH_1}/include/c++/v1")
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-fuse-ld=lld -rtlib=compiler-rt --unwindlib=none -nostdlib++")
endforeach()

# CMake 3.18 finds no archiver for clang's musl target by itself.
find_program(CMAKE_AR NAMES llvm-ar ar)
find_program(CMAKE_RANLIB NAMES llvm-ranlib ranlib)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
