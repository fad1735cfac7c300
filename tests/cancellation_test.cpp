// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// A call under thread cancellation is not a cancellation point: no
// cancelled call leaves its socket open, and the caller's cancellation
// state and type come back as they were.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <libintl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <myaddr.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "audit_arch.h"
#include "case_title.h"
#include "child.h"
#include "deny_ioctl.h"
#include "cancellation.h"
#include "cancellation_signal.h"
#include "netns_setup.h"

namespace {

using namespace myaddr_test;

// Where a looping thread was when its cancellation was acted on.
enum where : int { not_started, in_call, after_call };

struct looper {
  const std::string *expected;
  std::atomic<int> at{not_started};
  std::atomic<int> cancelled_at{not_started};
  std::atomic<long> calls{0};
  std::atomic<bool> wrong{false};
};

// Deferred: a cleanup handler records where the cancellation was acted on.
void *call_until_cancelled(void *arg) {
  looper &l = *static_cast<looper *>(arg);
  pthread_cleanup_push([](void *p) {
    looper &l = *static_cast<looper *>(p);
    l.cancelled_at = l.at.load();
  }, arg);
  for (;;) {
    sockaddr_in sin;
    std::memset(&sin, 0xA5, sizeof sin);
    l.at = in_call;
    get_myaddress(&sin);
    l.at = after_call;
    if (std::memcmp(&sin, l.expected->data(), sizeof sin) != 0) l.wrong = true;
    ++l.calls;
    pthread_testcancel();
  }
  pthread_cleanup_pop(0);
  return nullptr;
}

// Asynchronous: no cleanup handler, nor anything else to destroy, so that
// this frame has no exception table: the unwinder would end the process on
// finding an instruction that is not a call in one.
void *call_until_cancelled_at_any_moment(void *arg) {
  looper &l = *static_cast<looper *>(arg);
  pthread_setcanceltype(PTHREAD_CANCEL_ASYNCHRONOUS, nullptr);
  for (;;) {
    sockaddr_in sin;
    std::memset(&sin, 0xA5, sizeof sin);
    l.at = in_call;
    get_myaddress(&sin);
    l.at = after_call;
    if (std::memcmp(&sin, l.expected->data(), sizeof sin) != 0) l.wrong = true;
    ++l.calls;
  }
  return nullptr;
}

// An asynchronous cancellation may land inside a sanitizer's runtime, which
// does not expect it (AddressSanitizer reports the unwinding as a stack
// underflow).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MYADDR_TEST_ASYNC_CANCELLATION 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define MYADDR_TEST_ASYNC_CANCELLATION 0
#endif
#endif
#ifndef MYADDR_TEST_ASYNC_CANCELLATION
#define MYADDR_TEST_ASYNC_CANCELLATION 1
#endif

const std::vector<int> cancellation_types = {
    PTHREAD_CANCEL_DEFERRED,
#if MYADDR_TEST_ASYNC_CANCELLATION
    PTHREAD_CANCEL_ASYNCHRONOUS,
#endif
};

// Some hundreds of threads of each type, each calling in a loop, cancelled
// a random time after its first call began, mostly inside a call.  Every
// socket is closed, and each deferred cancellation is acted on outside the
// call, at the caller's pthread_testcancel.  A fixed count of rounds: a
// call that held nothing off (close(2) a cancellation point again) shows
// in a few dozen.  The time cap lies far beyond the slowest emulator on
// two cores, and reaching it fails: a count cut short tests less than it
// says.
TEST(Cancellation, RandomCancellationsLeaveNoDescriptorOpen) {
  outcome result = run_child([] {
    constexpr int rounds = 150, at_once = 4, longest_seconds = 120;
    enter_netns_with(last_qualifies(16));
    const std::string expected = portmapper_of("198.51.100.1");
    std::size_t before = open_descriptor_count();
    std::minstd_rand draw(12345);
    int wrong = 0, unended = 0, inside = 0, sent_in_call = 0, total = 0;
    const auto start = std::chrono::steady_clock::now();
    const auto until = start + std::chrono::seconds(longest_seconds);
    for (int type : cancellation_types) {
      for (int round = 0; round < rounds; ++round) {
        if (std::chrono::steady_clock::now() > until) {
          std::fprintf(stderr, "the time cap, %d s, was reached\n", longest_seconds);
          _exit(7);
        }
        looper loopers[at_once];
        pthread_t threads[at_once];
        for (int i = 0; i < at_once; ++i) {
          loopers[i].expected = &expected;
          auto body = type == PTHREAD_CANCEL_DEFERRED ? call_until_cancelled
                                                      : call_until_cancelled_at_any_moment;
          if (pthread_create(&threads[i], nullptr, body, &loopers[i]) != 0) _exit(3);
        }
        for (int i = 0; i < at_once; ++i) {
          // From its first call on, however slowly the thread started.
          while (loopers[i].at == not_started) std::this_thread::yield();
          auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(draw() % 200);
          while (std::chrono::steady_clock::now() < until) {
          }
          if (loopers[i].at == in_call) ++sent_in_call;
          pthread_cancel(threads[i]);
        }
        for (int i = 0; i < at_once; ++i) {
          void *ended_with;
          pthread_join(threads[i], &ended_with);
          ++total;
          if (ended_with != PTHREAD_CANCELED) ++unended;
          if (loopers[i].wrong) ++wrong;
          if (loopers[i].cancelled_at == in_call) ++inside;
        }
      }
    }
    long leaked = static_cast<long>(open_descriptor_count()) - static_cast<long>(before);
    std::printf("leaked=%ld wrong=%d unended=%d acted_inside_call=%d", leaked, wrong, unended,
                inside);
    // The cancellations must have hit calls for this to mean anything.
    std::fprintf(stderr, "%d of %d cancellations sent during a call, in %.1f s\n", sent_in_call, total,
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (sent_in_call < total / 2) _exit(6);
  });
  MYADDR_NEED_NAMESPACE(result);
  std::fputs(result.err.c_str(), stderr);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "leaked=0 wrong=0 unended=0 acted_inside_call=0") << result.err;
}

// The caller's own cleanup, for each of the two calls: a handler it pushed
// (pthread_cleanup_push) and an object in its frame whose destructor runs.
// A cancellation that arrives during a call is acted on as the call
// restores the caller's cancellation type on its way out, never inside it:
// from there the unwinding must pass through the library's frames to reach
// the caller's.
struct cleanup_case {
  const char *title;
  int (*call)(sockaddr_in *);
  std::string expected;  // the record, in the world below
  friend void PrintTo(const cleanup_case &c, std::ostream *os) { *os << c.title; }
};

class CallersCleanup : public testing::TestWithParam<cleanup_case> {};

// The world of the pending case: 200 records, only the last up, so that
// each call asks for many interfaces' flags.
const std::size_t slow_list = 200;
// The world of the asynchronous case: one record, so that a call's entry,
// its close and its way out are a large part of it (with 200 records, 2 to
// 4 of 400 signals landed in a wrapper's close on glibc 2.36; with one, 60
// to 70).  A caller looping over calls is in one nearly all the time.
const std::size_t short_list = 1;

// A thread's call under cancellation, and what its cleanup saw.
struct cancelled_caller {
  int (*call)(sockaddr_in *);
  std::atomic<int> at{not_started};
  std::atomic<long> calls{0};
  std::atomic<long> tid{0};
  // Set by the cleanup handler: where the thread was, and after how many
  // calls, whether the record was written and whether cancellation was
  // disabled when the cancellation was acted on; by the destructor: that
  // it ran.
  std::atomic<int> handler_at{-1};
  std::atomic<long> handler_calls{-1};
  std::atomic<bool> handler_written{false};
  std::atomic<bool> handler_held{false};
  std::atomic<bool> destroyed{false};
  // The record of the latest call, filled before it: written, the call
  // has done its work.
  sockaddr_in sin;
};

struct sets_on_destruction {
  std::atomic<bool> *flag;
  ~sets_on_destruction() { *flag = true; }
};

void record_where(void *arg) {
  cancelled_caller &c = *static_cast<cancelled_caller *>(arg);
  c.handler_calls = c.calls.load();
  c.handler_at = c.at.load();
  c.handler_written = c.sin.sin_family == AF_INET;
  // The state as the cancellation found it: a call disables cancellation
  // for its length, and restores the caller's state before the caller's
  // type, so a cancellation acted on while it was disabled was acted on
  // inside a call.  (glibc 2.36 leaves the state as it was when it acts on
  // a cancellation; glibc 2.41 and musl disable it as they act on one by
  // its signal, which acting_disables_state tells.)
  int state = PTHREAD_CANCEL_ENABLE;
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &state);
  c.handler_held = state == PTHREAD_CANCEL_DISABLE;
}

#if MYADDR_TEST_ASYNC_CANCELLATION
// Calls in a loop with asynchronous cancellation enabled, until cancelled
// (after a first call, so that the loader has bound the call already).
// Nothing in this frame is destroyed, so that it has no exception table in
// which a cancellation landing between two calls could find no entry (the
// unwinder would end the process); the cleanup is its caller's.
[[gnu::noinline]] void call_until_cancelled_asynchronously(cancelled_caller &c) {
  c.call(&c.sin);
  pthread_setcanceltype(PTHREAD_CANCEL_ASYNCHRONOUS, nullptr);
  for (;;) {
    std::memset(&c.sin, 0xA5, sizeof c.sin);
    c.at = in_call;
    c.call(&c.sin);
    c.at = after_call;
    ++c.calls;
  }
}

void *hold_cleanup_and_call(void *arg) {
  cancelled_caller &c = *static_cast<cancelled_caller *>(arg);
  c.tid = static_cast<long>(syscall(SYS_gettid));
  sets_on_destruction guard{&c.destroyed};
  pthread_cleanup_push(record_where, arg);
  call_until_cancelled_asynchronously(c);
  pthread_cleanup_pop(0);
  return nullptr;
}

// Where a cancellation was acted on, from the thread's marks and from what
// its cleanup handler saw: before the call had its work done (at entry),
// while the call held cancellation off (inside: never), after the call's
// work (on the way out, as it restores the caller's type) or in the
// caller's code after it.
// 32-bit ARM's unwind tables (.ARM.exidx) describe a function's frame as
// it is after its prologue and before its epilogue, not at each
// instruction: a cancellation landing in the caller's own code at a call's
// entry or after it is unwound as that code's tables make it.  (Under
// qemu-arm 1 to 2 of 400 on armhf and about 25 on armel lost the caller's
// cleanup there, at entry or after the call only; a thread spinning in its
// own code, tests/cancellation_alone.cpp, unwinds every time.)  Under
// qemu-m68k 7.2, 1 to 2 of 400 landing at a call's entry lost it, none
// elsewhere, though such a spinning thread unwinds every time there too
// and each export reaches only code with unwind entries: not yet told
// apart from the emulator.  There those landings are counted, not required.
#if defined(__arm__) || defined(__m68k__)
constexpr bool callers_own_code_unwinds = false;
#else
constexpr bool callers_own_code_unwinds = true;
#endif

// Whether the C library disables cancellation as it acts on an
// asynchronous cancellation by its signal (glibc 2.41 does, 2.36 does not):
// there the state a cleanup handler finds tells nothing of where the
// cancellation landed, and the landings are told by the thread's marks
// alone.  A thread spinning in its own code, cancelled, says.
struct state_probe {
  std::atomic<bool> spinning{false};
  std::atomic<int> state{-1};
};

void record_state(void *arg) {
  int state = PTHREAD_CANCEL_ENABLE;
  pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &state);
  static_cast<state_probe *>(arg)->state = state;
}

[[gnu::noinline]] void spin_cancellable(state_probe &p) {
  pthread_setcanceltype(PTHREAD_CANCEL_ASYNCHRONOUS, nullptr);
  p.spinning = true;
  for (;;) asm volatile("");
}

void *spin_until_cancelled(void *arg) {
  pthread_cleanup_push(record_state, arg);
  spin_cancellable(*static_cast<state_probe *>(arg));
  pthread_cleanup_pop(0);
  return nullptr;
}

bool acting_disables_state() {
  state_probe p;
  pthread_t thread;
  if (pthread_create(&thread, nullptr, spin_until_cancelled, &p) != 0) _exit(3);
  while (!p.spinning) std::this_thread::yield();
  pthread_cancel(thread);
  pthread_join(thread, nullptr);
  return p.state == PTHREAD_CANCEL_DISABLE;
}

enum landing : int { at_entry, inside, on_the_way_out, after_the_call, landings };
const char *const landing_names[landings] = {"at_entry", "inside", "on_the_way_out", "after_the_call"};

landing where_landed(const cancelled_caller &c, bool state_tells) {
  bool ran = c.handler_at != -1;
  if (ran && state_tells && c.handler_held) return inside;
  int at = ran ? c.handler_at.load() : c.at.load();
  if (at == after_call) return after_the_call;
  bool written = ran ? c.handler_written.load() : c.sin.sin_family == AF_INET;
  return written ? on_the_way_out : at_entry;
}

// Cancelled at a random moment of a call, a caller with asynchronous
// cancellation enabled has its handler and its destructor run, and no
// socket stays open, wherever the cancellation landed; none lands inside
// the call.  Each cancellation is a real pthread_cancel; every other one
// is preceded by the C library's cancellation signal sent as
// pthread_cancel sends it to a thread it saw asynchronous (had it looked a
// moment earlier), so that some arrive while the call holds cancellation
// off, at any point of it.  (glibc acts on that signal alone; musl only
// once pthread_cancel has marked the thread.)
TEST_P(CallersCleanup, RunsWhenCancelledAsynchronouslyDuringTheCall) {
  const cleanup_case &param = GetParam();
  outcome result = run_child([&param] {
    enter_netns_with(last_qualifies(short_list));
    const bool state_tells = !acting_disables_state();
    std::size_t before = open_descriptor_count();
    std::minstd_rand draw(2718);
    // Each try costs a thread and a few calls.  Reaching the time cap, far
    // beyond the slowest emulator on two cores, fails.
    constexpr int tries = 400, longest_seconds = 120;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(longest_seconds);
    int unended = 0, no_handler = 0, no_destructor = 0;
    int landed[landings] = {}, lost_at[landings] = {};
    for (int i = 0; i < tries; ++i) {
      if (std::chrono::steady_clock::now() > until) {
        std::fprintf(stderr, "the time cap, %d s, was reached\n", longest_seconds);
        _exit(7);
      }
      cancelled_caller c;
      c.call = param.call;
      pthread_t thread;
      if (pthread_create(&thread, nullptr, hold_cleanup_and_call, &c) != 0) _exit(3);
      while (c.at == not_started) std::this_thread::yield();
      auto when = std::chrono::steady_clock::now() + std::chrono::microseconds(draw() % 400);
      while (std::chrono::steady_clock::now() < when) {
      }
      // Before every other one, the signal alone (the thread is not yet
      // joined, so its id is still its own), and time for it to arrive
      // before pthread_cancel marks the thread: the C library ignores the
      // signal once the thread is marked.
      if (i % 2 == 1) {
        // Every other such one aimed at a call's start: a short random
        // spin after the count of calls moves.  (Under qemu riscv64 that
        // raised the landings in a wrapper's close on glibc 2.36 from about
        // 60 to about 80 in 400; the signal's latency is longer than the
        // way from one call's end to the next one's holds.)
        if (i % 4 == 3) {
          long calls = c.calls;
          while (c.calls == calls) {
          }
          for (auto spin = draw() % 2000; spin != 0; --spin) asm volatile("");
        }
        syscall(SYS_tgkill, getpid(), c.tid.load(), myaddr::cancellation_signal);
        when = std::chrono::steady_clock::now() + std::chrono::microseconds(200);
        while (c.handler_at == -1 && std::chrono::steady_clock::now() < when) {
        }
      }
      pthread_cancel(thread);
      void *ended_with;
      pthread_join(thread, &ended_with);
      if (ended_with != PTHREAD_CANCELED) ++unended;
      landing l = where_landed(c, state_tells);
      ++landed[l];
      bool lost = c.handler_at == -1 || !c.destroyed;
      if (lost) ++lost_at[l];
      if (lost && !callers_own_code_unwinds && (l == at_entry || l == after_the_call)) continue;
      if (c.handler_at == -1) ++no_handler;
      if (!c.destroyed) ++no_destructor;
    }
    long leaked = static_cast<long>(open_descriptor_count()) - static_cast<long>(before);
    int during = landed[at_entry] + landed[inside] + landed[on_the_way_out];
    // The cancellations must have landed in calls, most of them, for this
    // to mean anything.
    std::printf("unended=%d no_handler=%d no_destructor=%d leaked=%ld inside=%d mostly_during_call=%d", unended,
                no_handler, no_destructor, leaked, landed[inside], during >= tries / 2);
    for (int l = 0; l < landings; ++l) std::fprintf(stderr, "%s=%d ", landing_names[l], landed[l]);
    std::fprintf(stderr, "of %d cancellations (inside told by %s); without the cleanup:", tries,
                 state_tells ? "the state the handler found" : "nothing: the C library disables the state as it acts");
    for (int l = 0; l < landings; ++l) std::fprintf(stderr, " %s=%d", landing_names[l], lost_at[l]);
    std::fputc('\n', stderr);
  });
  MYADDR_NEED_NAMESPACE(result);
  std::fputs(result.err.c_str(), stderr);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "unended=0 no_handler=0 no_destructor=0 leaked=0 inside=0 mostly_during_call=1")
      << result.err;
}
#endif

// A cancellation pending when the call begins is acted on at the caller's
// next cancellation point, after the call has done its work: the call
// returns its answer, and the caller's handler and destructor run there.
TEST_P(CallersCleanup, PendingCancellationActedOnAtTheNextCancellationPoint) {
  const cleanup_case &param = GetParam();
  outcome result = run_child([&param] {
    enter_netns_with(last_qualifies(slow_list));
    static cancelled_caller c;
    static sockaddr_in sin;
    static std::atomic<int> returned{-2};
    c.call = param.call;
    std::size_t before = open_descriptor_count();
    void *ended_with = run_thread(
        [](void *arg) -> void * {
          sets_on_destruction guard{&c.destroyed};
          pthread_cleanup_push(record_where, arg);
          std::memset(&sin, 0xA5, sizeof sin);
          pthread_cancel(pthread_self());
          c.at = in_call;
          returned = c.call(&sin);
          c.at = after_call;
          pthread_testcancel();
          c.at = not_started;  // not reached
          pthread_cleanup_pop(0);
          return nullptr;
        },
        &c);
    std::printf("cancelled=%d returned=%d handler_at=%d destroyed=%d leaked=%zu ",
                ended_with == PTHREAD_CANCELED, returned.load(), c.handler_at.load(),
                c.destroyed.load(), open_descriptor_count() - before);
    std::fwrite(&sin, sizeof sin, 1, stdout);
  });
  MYADDR_NEED_NAMESPACE(result);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "cancelled=1 returned=1 handler_at=" + std::to_string(after_call) +
                            " destroyed=1 leaked=0 " + param.expected);
}

// The export at its own address, as the global offset table holds it: the
// caller's own linker stub, which on most targets has no unwind entry
// either, is the caller's to answer for, not the call's.  (On riscv64 one
// cancellation in 400 landed in the test's myaddr_get@plt and ended the
// thread without its cleanup.)  The empty asm keeps the compiler from
// folding the pointer back into a call through the stub.
template <class Function>
Function *at_own_address(Function *f) {
  asm("" : "+r"(f));
  return f;
}

INSTANTIATE_TEST_SUITE_P(
    Calls, CallersCleanup,
    testing::Values(cleanup_case{"get_myaddress",
                                 [](sockaddr_in *sin) {
                                   at_own_address(get_myaddress)(sin);
                                   return 1;
                                 },
                                 portmapper_of("198.51.100.1")},
                    cleanup_case{"myaddr_get",
                                 [](sockaddr_in *sin) { return at_own_address(myaddr_get)(sin, 0); },
                                 portmapper_of("198.51.100.1")}),
    case_title{});

// The caller's cancellation state and type are as it left them, whatever
// they were.
TEST(Cancellation, CallersStateAndTypeAreRestored) {
  struct settings {
    int state, type;
  };
  for (settings s : {settings{PTHREAD_CANCEL_ENABLE, PTHREAD_CANCEL_DEFERRED},
                     settings{PTHREAD_CANCEL_DISABLE, PTHREAD_CANCEL_DEFERRED},
                     settings{PTHREAD_CANCEL_ENABLE, PTHREAD_CANCEL_ASYNCHRONOUS},
                     settings{PTHREAD_CANCEL_DISABLE, PTHREAD_CANCEL_ASYNCHRONOUS}}) {
    SCOPED_TRACE(testing::Message() << "state " << s.state << ", type " << s.type);
    outcome result = run_child([&] {
      settings after{-1, -1};
      struct both {
        settings *set, *after;
      } arg{&s, &after};
      run_thread(
          [](void *p) -> void * {
            both &b = *static_cast<both *>(p);
            pthread_setcancelstate(b.set->state, nullptr);
            pthread_setcanceltype(b.set->type, nullptr);
            sockaddr_in sin;
            get_myaddress(&sin);
            // Read back without being cancelled in between.
            pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &b.after->state);
            pthread_setcanceltype(PTHREAD_CANCEL_DEFERRED, &b.after->type);
            return nullptr;
          },
          &arg);
      std::printf("state=%d type=%d", after.state, after.type);
    });
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "state=" + std::to_string(s.state) + " type=" + std::to_string(s.type));
  }
}

}  // namespace
