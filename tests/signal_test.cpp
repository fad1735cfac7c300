// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// A call from a signal handler that interrupted the allocator.  The
// allocator is replaced for the whole program, to know when the main thread
// is inside it and to fail if the handler's call enters it.
#include <gtest/gtest.h>
#include <myaddr.h>
#include <sys/time.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "child.h"
#include "libc_allocator.h"
#include "netns_setup.h"

namespace {

// Lock-free, so that the handler may use them.  Where the compiler cannot
// tell (32-bit ARM before v6: lock-free through the kernel's helpers, in
// libatomic), the test asks the running program.
std::atomic<bool> in_allocator{false}, in_handler{false};
#if ATOMIC_BOOL_LOCK_FREE == 2 && ATOMIC_INT_LOCK_FREE == 2
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);
#else
#define MYADDR_TEST_LOCK_FREE_WHEN_RUN
#endif

// Entered from the handler: the call would have raced the interrupted
// allocator, or waited for its lock forever.
void entering() {
  if (in_handler) {
    static const char message[] = "the allocator was entered from the signal handler\n";
    (void)!write(STDERR_FILENO, message, sizeof message - 1);
    _exit(9);
  }
  in_allocator = true;
}

void *left(void *p) {
  in_allocator = false;
  return p;
}

}  // namespace

extern "C" {
void *malloc(std::size_t n) {
  entering();
  return left(__libc_malloc(n));
}
void *calloc(std::size_t n, std::size_t size) {
  entering();
  return left(__libc_calloc(n, size));
}
void *realloc(void *p, std::size_t n) {
  entering();
  return left(__libc_realloc(p, n));
}
void free(void *p) {
  entering();
  __libc_free(p);
  left(nullptr);
}
}

namespace {

using namespace myaddr_test;

char expected[sizeof(sockaddr_in)];
std::atomic<int> handled{0}, inside_allocator{0}, wrong{0};

void call_from_handler(int) {
  int saved_errno = errno;
  if (in_allocator) ++inside_allocator;
  in_handler = true;
  sockaddr_in sin;
  std::memset(&sin, 0xA5, sizeof sin);
  get_myaddress(&sin);
  in_handler = false;
  if (std::memcmp(&sin, expected, sizeof sin) != 0) ++wrong;
  ++handled;
  errno = saved_errno;
}

// A timer every 300 µs interrupts a loop that spends its time in malloc
// and free, until 500 interruptions have landed inside the allocator.
TEST(SignalHandler, CallInterruptingTheAllocatorGetsTheAddress) {
  constexpr int wanted = 500;
#ifdef MYADDR_TEST_LOCK_FREE_WHEN_RUN
  ASSERT_TRUE(in_allocator.is_lock_free() && in_handler.is_lock_free() && handled.is_lock_free());
#endif
  outcome result = run_child([] {
    enter_netns_with(last_qualifies(4));
    std::memcpy(expected, portmapper_of("198.51.100.1").data(), sizeof expected);
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = call_from_handler;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    if (sigaction(SIGALRM, &action, nullptr) != 0) _exit(3);
    itimerval every{{0, 300}, {0, 300}};
    if (setitimer(ITIMER_REAL, &every, nullptr) != 0) _exit(4);

    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::size_t size = 1;
    while (inside_allocator < wanted && std::chrono::steady_clock::now() < until) {
      void *blocks[16];
      for (void *&b : blocks) {
        size = size * 7 % 65521 + 1;
        b = std::malloc(size);
        *static_cast<volatile char *>(b) = 1;
      }
      for (void *b : blocks) std::free(b);
    }
    itimerval off{};
    setitimer(ITIMER_REAL, &off, nullptr);
    std::printf("enough=%d wrong=%d", inside_allocator >= wanted, wrong.load());
    std::fprintf(stderr, "%d handler calls, %d inside the allocator\n", handled.load(),
                 inside_allocator.load());
  });
  MYADDR_NEED_NAMESPACE(result);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "enough=1 wrong=0") << result.err;
}

}  // namespace
