// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The stack a call needs: measured below the caller's frame, on a thread
// stack painted beforehand, for a call that succeeds and for one that
// reports a failure (to a byte- and to a wide-oriented stderr); and the
// figures of get_myaddress(3) put to use at their edges: a failing call on a
// thread of PTHREAD_STACK_MIN bytes reports within the stated budget of
// static TLS and frames above the call, with a wide-oriented stderr on a
// thread of the stated size, and a signal handler on an alternate stack of
// the stated sizes returns and reports.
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
// The figures get_myaddress(3) states for this architecture, one row per
// version of the C library, read from the page by the build.

struct figures {
  const char *libc;
  long returns;       // bytes below the caller's frame, a call that returns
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
void measure_on_painted_stack(bool fail, bool wide) {
  void *stack = mmap(nullptr, painted_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (stack == MAP_FAILED) _exit(3);
  painted = static_cast<unsigned char *>(stack);
  std::memset(painted, paint, painted_size);
  if (fail) {
    std::atexit([] { std::printf("%zu", used_below_caller()); });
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
    myaddr_test::enter_world("link set lo up\n");
    speak(c.lang);
    sockaddr_in warm;
    if (!c.fail) get_myaddress(&warm);  // the program's own binding of the symbol, done
    measure_on_painted_stack(c.fail, c.wide);
  });
  MYADDR_NEED_NAMESPACE(result);
  ASSERT_EQ(result.status, c.fail ? 1 : 0) << result.err;
  long used = std::strtol(result.out.c_str(), nullptr, 10);
  std::printf("%s: %ld bytes below the caller's frame, glibc %s\n", c.title, used, gnu_get_libc_version());
  ASSERT_GT(used, 8192);
  if (f != nullptr) {
    EXPECT_LE(used, f->*c.documented);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, StackNeed,
    testing::Values(need_case{"SucceedsEnglish", false, false, language::english, &figures::returns},
                    need_case{"SucceedsGerman", false, false, language::german, &figures::returns},
                    need_case{"ReportsEnglish", true, false, language::english, &figures::reports},
                    need_case{"ReportsGerman", true, false, language::german, &figures::reports},
                    need_case{"ReportsEnglishWide", true, true, language::english, &figures::reports_wide},
                    need_case{"ReportsGermanWide", true, true, language::german, &figures::reports_wide}),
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
// The edges of a thread of PTHREAD_STACK_MIN bytes
//
// glibc takes a thread's static TLS out of the top of its stack, so the
// program's static TLS and the frames above the call share one budget.  The
// start routine here takes bytes of its stack before it calls, as TLS or
// frames would; the program's own TLS is added to them.

std::size_t taken_before_call;

void *call_below_taken(void *) {
  void *taken = alloca(taken_before_call + 1);
  std::memset(taken, 0, taken_before_call + 1);
  sockaddr_in sin;
  get_myaddress(&sin);
  asm volatile("" : : "r"(taken) : "memory");  // the bytes stay taken
  return nullptr;
}

// The static TLS of every module of this program but the C library's own.
std::size_t own_static_tls() {
  std::size_t total = 0;
  dl_iterate_phdr(
      [](dl_phdr_info *info, std::size_t, void *data) {
        const char *name = info->dlpi_name != nullptr ? info->dlpi_name : "";
        const char *base = std::strrchr(name, '/');
        base = base != nullptr ? base + 1 : name;
        if (std::strncmp(base, "libc.so", 7) == 0 || std::strncmp(base, "libpthread.so", 13) == 0) return 0;
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr) &ph = info->dlpi_phdr[i];
          if (ph.p_type != PT_TLS) continue;
          std::size_t align = std::max<std::size_t>(ph.p_align, 1);
          *static_cast<std::size_t *>(data) += (ph.p_memsz + align - 1) / align * align;
        }
        return 0;
      },
      &total);
  return total;
}

// Whether a failing call on a thread of `size` bytes, `taken` bytes below
// its start, reports and exits with 1.
bool reports_on_thread(std::size_t size, std::size_t taken, bool wide, language lang, std::string *what) {
  outcome result = run_child([=] {
    speak(lang);
    if (wide) std::fwide(stderr, 1);
    if (deny_ioctl(SIOCGIFCONF, EPERM) != 0) _exit(4);
    taken_before_call = taken;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    if (pthread_attr_setstacksize(&attr, size) != 0) _exit(5);
    pthread_t thread;
    if (pthread_create(&thread, &attr, call_below_taken, nullptr) != 0) _exit(6);
    pthread_join(thread, nullptr);
    std::fputs("returned\n", stdout);
  });
  *what = "status " + std::to_string(result.status) + ", out \"" + result.out + "\", err \"" + result.err + "\"";
  return result.status == 1 && result.out.empty() && result.err == list_message(lang);
}

std::string language_name(const testing::TestParamInfo<language> &info) {
  return info.param == language::german ? "German" : "English";
}

// The budget of static TLS and frames above the call with which a failure
// is reported on the smallest thread: the edge is searched for in steps of
// 16 bytes and printed, and the stated budget must lie within it.
class ThreadStackTls : public testing::TestWithParam<language> {};

TEST_P(ThreadStackTls, FailureReportsWithinTheStatedBudget) {
  MYADDR_NEED_FIGURES(f);
  language lang = GetParam();
  const auto size = static_cast<std::size_t>(PTHREAD_STACK_MIN);
  std::size_t own = own_static_tls();
  ASSERT_LE(static_cast<long>(own), f->tls) << "this program's own static TLS is beyond the stated budget";
  std::string what;
  ASSERT_TRUE(reports_on_thread(size, 0, false, lang, &what)) << what;
  std::size_t good = 0, bad = size;
  while (bad - good > 16) {
    std::size_t mid = (good + bad) / 2 / 16 * 16;
    (reports_on_thread(size, mid, false, lang, &what) ? good : bad) = mid;
  }
  std::printf("edge: a failure reported on a thread of %zu bytes with %zu bytes of static TLS and frames above "
              "the call (%zu of this program's TLS), not with %zu; get_myaddress(3) states %ld for glibc %s\n",
              size, own + good, own, own + bad, f->tls, gnu_get_libc_version());
  EXPECT_GE(static_cast<long>(own + good), f->tls);
  EXPECT_TRUE(reports_on_thread(size, static_cast<std::size_t>(f->tls) - own, false, lang, &what))
      << "at the stated budget: " << what;
}

INSTANTIATE_TEST_SUITE_P(Languages, ThreadStackTls, testing::Values(language::english, language::german),
                         language_name);

// perror formats for a wide-oriented stderr through wide buffers: a thread
// of the stated size, with the stated budget taken, still reports.
class WideStderr : public testing::TestWithParam<language> {};

TEST_P(WideStderr, FailureReportsOnTheStatedThreadStack) {
  MYADDR_NEED_FIGURES(f);
  std::size_t own = own_static_tls();
  ASSERT_LE(static_cast<long>(own), f->tls) << "this program's own static TLS is beyond the stated budget";
  std::string what;
  EXPECT_TRUE(reports_on_thread(static_cast<std::size_t>(f->wide_thread), static_cast<std::size_t>(f->tls) - own,
                                true, GetParam(), &what))
      << "on a thread of " << f->wide_thread << " bytes: " << what;
}

INSTANTIATE_TEST_SUITE_P(Languages, WideStderr, testing::Values(language::english, language::german),
                         language_name);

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

sockaddr_in from_handler;

// In a child: a handler for SIGUSR1 on an alternate stack of the kernel's
// signal frame and `extra` bytes calls; the signal is raised.
void call_on_alternate_stack(std::size_t extra, bool fail) {
  myaddr_test::enter_world("link set lo up\n");
  speak(language::english);
  sockaddr_in warm;
  get_myaddress(&warm);  // the program's own binding of the symbol, done
  if (fail && deny_ioctl(SIOCGIFCONF, EPERM) != 0) _exit(4);
  std::size_t size = kernel_signal_frame() + extra;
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
}

TEST(AlternateSignalStack, CallSucceedsOnTheDocumentedSize) {
  MYADDR_NEED_FIGURES(f);
  outcome result = run_child([=] { call_on_alternate_stack(static_cast<std::size_t>(f->alt_returns), false); });
  MYADDR_NEED_NAMESPACE(result);
  ASSERT_EQ(result.status, 0) << "128 + a signal: the handler ran out of stack";
  EXPECT_EQ(result.out, myaddr_test::portmapper_of("127.0.0.1"));
}

TEST(AlternateSignalStack, FailingCallReportsOnTheDocumentedSize) {
  MYADDR_NEED_FIGURES(f);
  outcome result = run_child([=] { call_on_alternate_stack(static_cast<std::size_t>(f->alt_reports), true); });
  MYADDR_NEED_NAMESPACE(result);
  EXPECT_EQ(result.status, 1) << "128 + a signal: the handler ran out of stack";
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, list_message(language::english));
}

}  // namespace
