// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The stack a call needs: measured beyond the caller's frame (below it, or
// above it where the stack grows upward, as on hppa), on a thread stack
// painted beforehand, for a call that succeeds and for one that
// reports a failure (to a byte- and to a wide-oriented stderr); and the
// figures of get_myaddress(3) put to use at their edges: a failing call on a
// thread of PTHREAD_STACK_MIN bytes reports within the stated budget of
// static TLS and frames above the call, with a wide-oriented stderr on a
// thread of the stated size, and a signal handler on an alternate stack of
// the stated sizes returns and reports.  What both programs share: the
// cases are in stack_test.cpp (calls that return) and stack_seccomp_test.cpp
// (calls whose list request is refused through seccomp, and so report).
#ifndef MYADDR_TESTS_STACK_H
#define MYADDR_TESTS_STACK_H

#include <alloca.h>
#include <gnu/libc-version.h>
#include <gtest/gtest.h>
#include <libintl.h>
#include <link.h>
#include <myaddr.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "child.h"
#include "deny_ioctl.h"
#include "language.h"
#include "netns_setup.h"

namespace {

using myaddr_test::outcome;
using myaddr_test::run_child;

using myaddr_test::language;

// German binds the build's catalogue, as a program may; English leaves the
// domain unbound, so that the failure path searches for the catalogue
// beside the library (and finds none in the build tree).
void speak(language lang) {
  myaddr_test::set_language(lang);
  if (lang == language::german) bindtextdomain(MYADDR_TEXTDOMAIN, MYADDR_TEST_LOCALEDIR);
}

inline std::string list_message(language lang) {
  return run_child([=] {
    speak(lang);
    std::printf("%s: %s\n",
                dcgettext(MYADDR_TEXTDOMAIN, "get_myaddress: ioctl (get interface configuration)", LC_MESSAGES),
                std::strerror(EPERM));
  }).out;
}

// ---------------------------------------------------------------------------
// The figures get_myaddress(3) states for this architecture, one row per
// version of the C library, read from the page by the build.

struct figures {
  const char *libc;
  long returns;       // bytes beyond the caller's frame, a call that returns
  long reports;       // a call that fails, to a byte-oriented stderr
  long reports_wide;  // to a wide-oriented stderr
  long tls;           // static TLS and frames above the call, PTHREAD_STACK_MIN thread
  long wide_thread;   // the thread stack on which a wide-oriented stderr reports
  long alt_returns;   // on top of sysconf(_SC_MINSIGSTKSZ): a call that returns
  long alt_reports;   // a call that fails
};

constexpr figures stated_rows[] = {
#include "stack_figures.inc"
    {nullptr, 0, 0, 0, 0, 0, 0, 0}};

// The row of the running C library; none where the page states none.
const figures *stated() {
  for (const figures &row : stated_rows)
    if (row.libc != nullptr && std::strcmp(row.libc, gnu_get_libc_version()) == 0) return &row;
  return nullptr;
}

constexpr bool architecture_stated = sizeof stated_rows / sizeof stated_rows[0] > 1;

// Where the page states figures for this architecture but none for the
// running C library, they are to be measured: the test skips, saying so.
#define MYADDR_NEED_FIGURES(f)                                                        \
  const figures *f = stated();                                                        \
  if (f == nullptr)                                                                   \
  GTEST_SKIP() << "get_myaddress(3) states no figures for glibc " << gnu_get_libc_version() \
               << " on this architecture"

// ---------------------------------------------------------------------------
// Measuring

constexpr std::size_t painted_size = 256 * 1024;
constexpr unsigned char paint = 0x5A;
unsigned char *painted;
std::uintptr_t caller_sp;
// Where the measuring thread's descriptor starts: glibc puts it, and the
// thread's static TLS above it, at the top of the thread's stack.
std::uintptr_t descriptor;

// Which way the stack grows, as the running program does it: a frame called
// from this one lies below it where the stack grows down (everywhere but
// hppa, whose stack grows upward).
[[gnu::noinline]] bool lies_below(const volatile char *callers) {
  volatile char here = 0;
  return reinterpret_cast<std::uintptr_t>(&here) < reinterpret_cast<std::uintptr_t>(callers);
}
[[gnu::noinline]] bool stack_grows_down() {
  volatile char here = 0;
  return lies_below(&here);
}
const bool grows_down = stack_grows_down();

// The stack pointer of the function that calls get_myaddress.
[[gnu::always_inline]] inline std::uintptr_t stack_pointer() {
  std::uintptr_t sp;
#if defined(__x86_64__)
  asm volatile("mov %%rsp, %0" : "=r"(sp));
#elif defined(__i386__)
  asm volatile("mov %%esp, %0" : "=r"(sp));
#else
  volatile char here = 0;
  sp = reinterpret_cast<std::uintptr_t>(&here);
#endif
  return sp;
}

// The bytes used beyond the caller's stack pointer: up to the deepest byte
// that is no longer the paint, the lowest where the stack grows down, the
// highest below the thread's descriptor where it grows up.  Touches nothing
// on the stack beyond its own frame.
std::size_t used_beyond_caller() {
  if (grows_down) {
    std::size_t low = 0;
    while (low < painted_size && painted[low] == paint) ++low;
    return caller_sp - reinterpret_cast<std::uintptr_t>(painted + low);
  }
  std::size_t high = std::min(painted_size, descriptor - reinterpret_cast<std::uintptr_t>(painted));
  while (high > 0 && painted[high - 1] == paint) --high;
  return reinterpret_cast<std::uintptr_t>(painted + high) - caller_sp;
}

[[gnu::noinline]] void *measured_call(void *) {
  sockaddr_in sin;
  caller_sp = stack_pointer();
  descriptor = static_cast<std::uintptr_t>(pthread_self());
  get_myaddress(&sin);
  std::printf("%zu", used_beyond_caller());
  return nullptr;
}

// Runs measured_call on a painted stack; with the list refused the process
// ends in the call, and an exit handler reads the stack instead.
void measure_on_painted_stack(bool fail, bool wide) {
  void *stack = mmap(nullptr, painted_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (stack == MAP_FAILED) _exit(3);
  painted = static_cast<unsigned char *>(stack);
  std::memset(painted, paint, painted_size);
  if (fail) {
    std::atexit([] { std::printf("%zu", used_beyond_caller()); });
    if (wide) std::fwide(stderr, 1);
    if (deny_ioctl(SIOCGIFCONF, EPERM) != 0) _exit(4);
  }
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstack(&attr, stack, painted_size);
  pthread_t thread;
  if (pthread_create(&thread, &attr, measured_call, nullptr) != 0) _exit(5);
  pthread_join(thread, nullptr);
}

struct need_case {
  const char *title;
  bool fail;
  bool wide;
  language lang;
  long figures::*documented;
};

void PrintTo(const need_case &c, std::ostream *os) { *os << c.title; }

class StackNeed : public testing::TestWithParam<need_case> {};

// Against the figure of get_myaddress(3) (an architecture it states none
// for: only printed).
TEST_P(StackNeed, WithinTheManualPagesFigure) {
  const need_case &c = GetParam();
  const figures *f = stated();
  if (architecture_stated && f == nullptr) {
    GTEST_SKIP() << "get_myaddress(3) states no figures for glibc " << gnu_get_libc_version()
                 << " on this architecture";
  }
  outcome result = run_child([&] {
    myaddr_test::enter_netns_with("link set lo up\n");
    speak(c.lang);
    sockaddr_in warm;
    if (!c.fail) get_myaddress(&warm);  // the program's own binding of the symbol, done
    measure_on_painted_stack(c.fail, c.wide);
  });
  MYADDR_NEED_NAMESPACE(result);
  ASSERT_EQ(result.status, c.fail ? 1 : 0) << result.err;
  long used = std::strtol(result.out.c_str(), nullptr, 10);
  std::printf("%s: %ld bytes beyond the caller's frame (the stack grows %s), glibc %s\n", c.title, used,
              grows_down ? "down" : "up", gnu_get_libc_version());
  ASSERT_GT(used, 8192);
  if (f != nullptr) {
    EXPECT_LE(used, f->*c.documented);
  }
}

// ---------------------------------------------------------------------------
// An alternate signal stack

// The kernel's signal frame, as glibc 2.34 and later tell it; before
// them, as the kernel does, or the constant.
inline std::size_t kernel_signal_frame() {
#ifdef _SC_MINSIGSTKSZ
  return static_cast<std::size_t>(sysconf(_SC_MINSIGSTKSZ));
#else
  std::size_t frame = MINSIGSTKSZ;
#ifdef AT_MINSIGSTKSZ
  frame = std::max<std::size_t>(frame, getauxval(AT_MINSIGSTKSZ));
#endif
  return frame;
#endif
}

sockaddr_in from_handler;

// In a child: a handler for SIGUSR1 on an alternate stack of the kernel's
// signal frame and `extra` bytes calls; the signal is raised.
inline void call_on_alternate_stack(std::size_t extra, bool fail) {
  myaddr_test::enter_netns_with("link set lo up\n");
  speak(language::english);
  sockaddr_in warm;
  get_myaddress(&warm);  // the program's own binding of the symbol, done
  if (fail && deny_ioctl(SIOCGIFCONF, EPERM) != 0) _exit(4);
  std::size_t size = kernel_signal_frame() + extra;
  // A stack of one's own has no guard: the page beyond it, the way the
  // stack grows, is made inaccessible, so that overrunning it faults.
  std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  std::size_t rounded = (size + page - 1) / page * page;
  void *region = mmap(nullptr, rounded + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (region == MAP_FAILED) _exit(3);
  char *guard = static_cast<char *>(region) + (grows_down ? 0 : rounded);
  if (mprotect(guard, page, PROT_NONE) != 0) _exit(3);
  stack_t alt{};
  // Its lowest byte just above the guard, or its highest just below it.
  alt.ss_sp = grows_down ? guard + page : guard - size;
  alt.ss_size = size;
  if (sigaltstack(&alt, nullptr) != 0) _exit(3);
  struct sigaction action {};
  action.sa_handler = [](int) {
    std::memset(&from_handler, 0xA5, sizeof from_handler);
    get_myaddress(&from_handler);
  };
  action.sa_flags = SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  if (sigaction(SIGUSR1, &action, nullptr) != 0) _exit(4);
  raise(SIGUSR1);
  std::fwrite(&from_handler, sizeof from_handler, 1, stdout);
}

}  // namespace

#endif
