// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// A call allocates nothing and fits a small thread stack.  The allocator is
// replaced for the whole program to count what anything asks of it.
#include <gtest/gtest.h>
#include <myaddr.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "child.h"
#include "libc_allocator.h"
#include "netns_setup.h"

namespace {
std::atomic<long> heap_calls{0};
}

extern "C" {
void *malloc(std::size_t n) {
  ++heap_calls;
  return __libc_malloc(n);
}
void *calloc(std::size_t n, std::size_t size) {
  ++heap_calls;
  return __libc_calloc(n, size);
}
void *realloc(void *p, std::size_t n) {
  ++heap_calls;
  return __libc_realloc(p, n);
}
void free(void *p) {
  ++heap_calls;
  __libc_free(p);
}
}

namespace {

using namespace myaddr_test;

// Sixteen records, the last qualifying: each call makes sixteen requests.
const std::string sixteen = last_qualifies(16);

TEST(Heap, CallsAllocateNothing) {
  outcome result = run_child([] {
    enter_netns_with(sixteen);
    sockaddr_in sin;
    long before = heap_calls;
    for (int i = 0; i < 10000; ++i) get_myaddress(&sin);
    long during = heap_calls - before;
    // The count sees the C library's own allocations too (volatile, so that
    // the compiler cannot drop the pair).
    before = heap_calls;
    char *volatile copy = strdup("x");
    free(copy);
    std::printf("calls=%ld control=%ld family=%d", during, heap_calls - before, sin.sin_family);
  });
  MYADDR_NEED_NAMESPACE(result);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "calls=0 control=2 family=2");
}

// 32 KiB, or the platform's smallest thread stack where that is larger
// (128 KiB with glibc on aarch64, POWER and MIPS).
TEST(Stack, CallSucceedsOnASmallThreadStack) {
  const long smallest = sysconf(_SC_THREAD_STACK_MIN);
  const std::size_t size = static_cast<std::size_t>(smallest > 32 * 1024 ? smallest : 32 * 1024);
  outcome result = run_child([size] {
    enter_netns_with(sixteen);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    if (pthread_attr_setstacksize(&attr, size) != 0) _exit(3);
    static sockaddr_in sin;
    pthread_t thread;
    auto call = [](void *) -> void * {
      get_myaddress(&sin);
      return nullptr;
    };
    if (pthread_create(&thread, &attr, call, nullptr) != 0) _exit(4);
    pthread_join(thread, nullptr);
    std::printf("port=%u family=%d", ntohs(sin.sin_port), sin.sin_family);
  });
  MYADDR_NEED_NAMESPACE(result);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "port=111 family=2");
}

}  // namespace
