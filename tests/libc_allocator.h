// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// glibc's own allocator entry points, for tests that replace malloc and
// friends for the whole program and still need to allocate.
#ifndef MYADDR_TESTS_LIBC_ALLOCATOR_H
#define MYADDR_TESTS_LIBC_ALLOCATOR_H

#include <cstddef>

extern "C" {
void *__libc_malloc(std::size_t);
void *__libc_calloc(std::size_t, std::size_t);
void *__libc_realloc(void *, std::size_t);
void __libc_free(void *);
}

#endif
