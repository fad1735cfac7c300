// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The stack a call needs: measured below the caller's frame, on a thread
// stack painted beforehand, for a call that succeeds and for one that
// reports a failure; and the figures of get_myaddress(3) put to use: a
// failing call on a thread of PTHREAD_STACK_MIN bytes still reports, and a
// signal handler on an alternate stack of the documented size calls.
#include <gtest/gtest.h>
#include <libintl.h>
#include <myaddr.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/auxv.h>
#include <sys/mman.h>

#include <algorithm>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "child.h"
#include "deny_ioctl.h"
#include "language.h"
#include "world.h"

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

std::string list_message(language lang) {
  return run_child([=] {
    speak(lang);
    std::printf("%s: %s\n",
                dcgettext(MYADDR_TEXTDOMAIN, "get_myaddress: ioctl (get interface configuration)", LC_MESSAGES),
                std::strerror(EPERM));
  }).out;
}

// ---------------------------------------------------------------------------
// Measuring

constexpr std::size_t painted_size = 256 * 1024;
constexpr unsigned char paint = 0x5A;
unsigned char *painted;
std::uintptr_t caller_sp;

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

// The bytes used below the caller's stack pointer: the lowest byte that is
// no longer the paint.  Touches nothing on the stack below its own frame.
std::size_t used_below_caller() {
  std::size_t low = 0;
  while (low < painted_size && painted[low] == paint) ++low;
  return caller_sp - reinterpret_cast<std::uintptr_t>(painted + low);
}

[[gnu::noinline]] void *measured_call(void *) {
  sockaddr_in sin;
  caller_sp = stack_pointer();
  get_myaddress(&sin);
  std::printf("%zu", used_below_caller());
  return nullptr;
}

// Runs measured_call on a painted stack; with the list refused the process
// ends in the call, and an exit handler reads the stack instead.
void measure_on_painted_stack(bool fail) {
  void *stack = mmap(nullptr, painted_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (stack == MAP_FAILED) _exit(3);
  painted = static_cast<unsigned char *>(stack);
  std::memset(painted, paint, painted_size);
  if (fail) {
    std::atexit([] { std::printf("%zu", used_below_caller()); });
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
  language lang;
  long documented;
};

void PrintTo(const need_case &c, std::ostream *os) { *os << c.title; }

class StackNeed : public testing::TestWithParam<need_case> {};

// The figures get_myaddress(3) states for this architecture (none: only
// printed).
TEST_P(StackNeed, WithinTheManualPagesFigure) {
  const need_case &c = GetParam();
  outcome result = run_child([&] {
    myaddr_test::enter_world("link set lo up\n");
    speak(c.lang);
    sockaddr_in warm;
    if (!c.fail) get_myaddress(&warm);  // the program's own binding of the symbol, done
    measure_on_painted_stack(c.fail);
  });
  MYADDR_NEED_NAMESPACE(result);
  ASSERT_EQ(result.status, c.fail ? 1 : 0) << result.err;
  long used = std::strtol(result.out.c_str(), nullptr, 10);
  std::printf("%s: %ld bytes below the caller's frame\n", c.title, used);
  ASSERT_GT(used, 8192);
  if (c.documented > 0) {
    EXPECT_LE(used, c.documented);
  }
}

#ifndef MYADDR_TEST_STACK_SUCCESS
#define MYADDR_TEST_STACK_SUCCESS 0
#define MYADDR_TEST_STACK_FAILURE 0
#endif

INSTANTIATE_TEST_SUITE_P(
    Calls, StackNeed,
    testing::Values(need_case{"SucceedsEnglish", false, language::english, MYADDR_TEST_STACK_SUCCESS},
                    need_case{"SucceedsGerman", false, language::german, MYADDR_TEST_STACK_SUCCESS},
                    need_case{"ReportsEnglish", true, language::english, MYADDR_TEST_STACK_FAILURE},
                    need_case{"ReportsGerman", true, language::german, MYADDR_TEST_STACK_FAILURE}),
    [](const testing::TestParamInfo<need_case> &info) { return std::string(info.param.title); });

// ---------------------------------------------------------------------------
// The smallest thread stack

class SmallestThreadStack : public testing::TestWithParam<language> {};

TEST_P(SmallestThreadStack, FailingCallReportsAndExitsWithOne) {
  language lang = GetParam();
  outcome result = run_child([=] {
    speak(lang);
    if (deny_ioctl(SIOCGIFCONF, EPERM) != 0) _exit(4);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    if (pthread_attr_setstacksize(&attr, static_cast<std::size_t>(PTHREAD_STACK_MIN)) != 0) _exit(5);
    pthread_t thread;
    auto call = [](void *) -> void * {
      sockaddr_in sin;
      get_myaddress(&sin);
      return nullptr;
    };
    if (pthread_create(&thread, &attr, call, nullptr) != 0) _exit(6);
    pthread_join(thread, nullptr);
    std::fputs("returned\n", stdout);
  });
  EXPECT_EQ(result.status, 1) << "128 + a signal: the call ran out of stack";
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, list_message(lang));
}

INSTANTIATE_TEST_SUITE_P(Languages, SmallestThreadStack, testing::Values(language::english, language::german),
                         [](const testing::TestParamInfo<language> &info) {
                           return std::string(info.param == language::german ? "German" : "English");
                         });

// ---------------------------------------------------------------------------
// An alternate signal stack

// The kernel's signal frame, as glibc 2.34 and later tell it; before
// them, as the kernel does, or the constant.
std::size_t kernel_signal_frame() {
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

TEST(AlternateSignalStack, CallSucceedsOnTheDocumentedSize) {
#if MYADDR_TEST_ALTSTACK_EXTRA == 0
  GTEST_SKIP() << "get_myaddress(3) states no alternate stack size for this architecture";
#else
  static sockaddr_in from_handler;
  outcome result = run_child([] {
    myaddr_test::enter_world("link set lo up\n");
    sockaddr_in warm;
    get_myaddress(&warm);  // the program's own binding of the symbol, done
    std::size_t size = kernel_signal_frame() + MYADDR_TEST_ALTSTACK_EXTRA;
    // A stack of one's own has no guard: the page below it is made
    // inaccessible, so that overrunning it faults.
    std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::size_t room = (size + page - 1) / page * page + page;
    void *region = mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (region == MAP_FAILED || mprotect(region, page, PROT_NONE) != 0) _exit(3);
    stack_t alt{};
    alt.ss_sp = static_cast<char *>(region) + page;  // its lowest byte just above the guard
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
  });
  MYADDR_NEED_NAMESPACE(result);
  ASSERT_EQ(result.status, 0) << "128 + a signal: the handler ran out of stack";
  EXPECT_EQ(result.out, myaddr_test::portmapper_of("127.0.0.1"));
#endif
}

}  // namespace
