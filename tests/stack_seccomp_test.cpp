// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The stack a call whose list request is refused through seccomp needs to
// report: against get_myaddress(3)'s figures, on the smallest thread
// stack, at the edges of the stated budget of static TLS and frames, to a
// wide-oriented stderr, and from a handler on an alternate signal stack.
#include "case_title.h"
#include "stack.h"

namespace {

INSTANTIATE_TEST_SUITE_P(
    Calls, StackNeed,
    testing::Values(need_case{"ReportsEnglish", true, false, language::english, &figures::reports},
                    need_case{"ReportsGerman", true, false, language::german, &figures::reports},
                    need_case{"ReportsEnglishWide", true, true, language::english, &figures::reports_wide},
                    need_case{"ReportsGermanWide", true, true, language::german, &figures::reports_wide}),
    myaddr_test::case_title{});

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

// Where get_myaddress(3) states figures for this architecture (the build
// reads its rows: MYADDR_TEST_STACK_STATED).
#ifdef MYADDR_TEST_STACK_STATED
TEST(AlternateSignalStack, FailingCallReportsOnTheDocumentedSize) {
  MYADDR_NEED_FIGURES(f);
  outcome result = run_child([=] { call_on_alternate_stack(static_cast<std::size_t>(f->alt_reports), true); });
  MYADDR_NEED_NAMESPACE(result);
  EXPECT_EQ(result.status, 1) << "128 + a signal: the handler ran out of stack";
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, list_message(language::english));
}
#endif

}  // namespace
