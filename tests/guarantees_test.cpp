// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// What a call promises beyond its answer: no system call but socket, ioctl
// and close; usable in the child of a busy multithreaded fork; and under
// thread cancellation, not a cancellation point, so that no cancelled call
// leaves its socket open or its failure unreported.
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
#include <vector>

#include "audit_arch.h"
#include "child.h"
#include "deny_ioctl.h"
#include "world.h"

namespace {

using namespace myaddr_test;

// ---------------------------------------------------------------------------
// System calls

// From now on this thread may make only the calls of a lookup (socket,
// ioctl with the two interface requests, close) and what a test needs to
// report and end (write, exit); anything else kills the process.
bool allow_only_the_lookups_calls() {
  constexpr unsigned allow = SECCOMP_RET_ALLOW, kill = SECCOMP_RET_KILL_PROCESS;
  std::vector<sock_filter> code = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, myaddr_audit_arch(), 1, 0),
      BPF_STMT(BPF_RET | BPF_K, kill),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
  };
  auto allow_call = [&](unsigned nr) {
    code.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, nr, 0, 1));
    code.push_back(BPF_STMT(BPF_RET | BPF_K, allow));
  };
  allow_call(__NR_write);
  allow_call(__NR_exit_group);
#ifdef __NR_exit
  allow_call(__NR_exit);
#endif
#ifdef __NR_socketcall
  // Where socket(2) may arrive through it, its arguments lie in memory,
  // out of a filter's reach (glibc 2.36 on i386 makes the socket call).
  allow_call(__NR_socketcall);
#endif
  allow_call(__NR_close);
  // socket and ioctl last: checking their arguments replaces the number in
  // the accumulator.
  constexpr std::size_t low_half =
      __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? sizeof(std::uint32_t) : 0;
#ifdef __NR_socket
  // socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0), as the headers number
  // them: a socket without close-on-exec is refused.
  const unsigned socket_args[] = {AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0};
  code.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_socket, 0, 3 * std::size(socket_args) + 1));
  for (std::size_t i = 0; i < std::size(socket_args); ++i) {
    code.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS,
                            static_cast<unsigned>(offsetof(seccomp_data, args) + i * sizeof(std::uint64_t) + low_half)));
    code.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, socket_args[i], 1, 0));
    code.push_back(BPF_STMT(BPF_RET | BPF_K, kill));
  }
  code.push_back(BPF_STMT(BPF_RET | BPF_K, allow));
#endif
  code.insert(code.end(), {
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_ioctl, 0, 4),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[1]) + low_half),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SIOCGIFCONF, 1, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SIOCGIFFLAGS, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, allow),
      BPF_STMT(BPF_RET | BPF_K, kill),
  });
  sock_fprog prog;
  prog.len = static_cast<unsigned short>(code.size());
  prog.filter = code.data();
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) == 0;
}

struct world_case {
  const char *title;
  std::string script;
  const char *chosen;  // nullptr: none
  bool cut_off = false;
};

void PrintTo(const world_case &c, std::ostream *os) { *os << c.title; }

class Syscalls : public testing::TestWithParam<world_case> {};

TEST_P(Syscalls, CallNeedsOnlySocketIoctlAndClose) {
  const world_case &c = GetParam();
  for (bool newer : {false, true}) {
    SCOPED_TRACE(newer ? "myaddr_get" : "get_myaddress");
    outcome result = run_child([&] {
      enter_world(c.script);
      sockaddr_in sin;
      std::memset(&sin, 0xA5, sizeof sin);
      if (!allow_only_the_lookups_calls()) _exit(4);
      // The first call in this process or its parent (the test program
      // calls only in children), so that work done once per process would
      // show.
      char returned = '-';
      if (newer)
        returned = static_cast<char>('1' + myaddr_get(&sin, 0));
      else
        get_myaddress(&sin);
      bool written = write(STDOUT_FILENO, &sin, sizeof sin) == sizeof sin && write(STDOUT_FILENO, &returned, 1) == 1;
      // Not _exit: AddressSanitizer precedes a call that does not return
      // with system calls of its own.
      syscall(SYS_exit_group, written ? 0 : 5);
    });
    MYADDR_NEED_NAMESPACE(result);
    ASSERT_NE(result.status, 128 + SIGSYS) << "the call made a system call outside the list";
    ASSERT_EQ(result.status, 0) << result.err;
    // myaddr_get: '2' for 1, '1' for 0, '0' for -1.
    EXPECT_EQ(result.out, (c.chosen ? portmapper_of(c.chosen) : std::string(sizeof(sockaddr_in), '\xA5')) +
                              (newer ? (c.chosen ? "2" : c.cut_off ? "0" : "1") : "-"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Worlds, Syscalls,
    testing::Values(world_case{"FirstRecordQualifies", "link set lo up\n", "127.0.0.1"},
                    world_case{"SixteenRecordsExamined", last_qualifies(16), "198.51.100.1"},
                    // myaddr_get asks the length of the whole list too.
                    world_case{"ListCutOff", last_qualifies(8192 / sizeof(ifreq) + 1), nullptr, true}),
    [](const testing::TestParamInfo<world_case> &info) { return std::string(info.param.title); });

// The filters' architecture, made as <linux/audit.h> makes each of its own
// of the ELF machine, class and data encoding.
TEST(AuditArch, MadeAsTheKernelsHeaderMakesIt) {
  struct row {
    const char *name;
    unsigned machine, elf_class, elf_data, audit_arch;
  };
#define MYADDR_ROW(machine, elf_class, elf_data, audit_arch) row{#audit_arch, machine, elf_class, elf_data, audit_arch}
  const row rows[] = {
      MYADDR_ROW(EM_X86_64, ELFCLASS64, ELFDATA2LSB, AUDIT_ARCH_X86_64),
      MYADDR_ROW(EM_386, ELFCLASS32, ELFDATA2LSB, AUDIT_ARCH_I386),
      MYADDR_ROW(EM_AARCH64, ELFCLASS64, ELFDATA2LSB, AUDIT_ARCH_AARCH64),
      MYADDR_ROW(EM_S390, ELFCLASS64, ELFDATA2MSB, AUDIT_ARCH_S390X),
      MYADDR_ROW(EM_ARM, ELFCLASS32, ELFDATA2LSB, AUDIT_ARCH_ARM),
      MYADDR_ROW(EM_MIPS, ELFCLASS32, ELFDATA2LSB, AUDIT_ARCH_MIPSEL),
      // n64's (tests/audit_arch.h on n32).
      MYADDR_ROW(EM_MIPS, ELFCLASS64, ELFDATA2LSB, AUDIT_ARCH_MIPSEL64),
      MYADDR_ROW(EM_PPC64, ELFCLASS64, ELFDATA2LSB, AUDIT_ARCH_PPC64LE),
      MYADDR_ROW(EM_PPC, ELFCLASS32, ELFDATA2MSB, AUDIT_ARCH_PPC),
      MYADDR_ROW(EM_RISCV, ELFCLASS64, ELFDATA2LSB, AUDIT_ARCH_RISCV64),
      MYADDR_ROW(EM_SPARCV9, ELFCLASS64, ELFDATA2MSB, AUDIT_ARCH_SPARC64),
  };
#undef MYADDR_ROW
  for (const row &r : rows)
    EXPECT_EQ(myaddr_audit_arch_of(r.machine, r.elf_class, r.elf_data), r.audit_arch) << r.name;
}

// The running program's: that of a machine, for the word size of its
// pointers and the byte order of its memory.
TEST(AuditArch, OfTheRunningProgram) {
  unsigned char ident[EI_NIDENT];
  std::memcpy(ident, __ehdr_start.e_ident, sizeof ident);
  ASSERT_EQ(std::memcmp(ident, ELFMAG, SELFMAG), 0) << "__ehdr_start is no ELF header";
  const unsigned arch = myaddr_audit_arch();
  EXPECT_NE(arch & ~static_cast<unsigned>(__AUDIT_ARCH_64BIT | __AUDIT_ARCH_LE), static_cast<unsigned>(EM_NONE));
  EXPECT_EQ((arch & __AUDIT_ARCH_64BIT) != 0, sizeof(void *) == 8);
  const unsigned one = 1;
  unsigned char bytes[sizeof one];
  std::memcpy(bytes, &one, sizeof one);
  EXPECT_EQ((arch & __AUDIT_ARCH_LE) != 0, bytes[0] == 1);
}

// ---------------------------------------------------------------------------
// fork

// Whether the child ended with status 0 within the time; a child still
// running then is killed.
enum class ended { zero, otherwise, hung };
ended wait_bounded(pid_t pid, std::chrono::milliseconds limit) {
  auto until = std::chrono::steady_clock::now() + limit;
  int status;
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return ended::otherwise;
    if (std::chrono::steady_clock::now() > until) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return ended::hung;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ended::zero : ended::otherwise;
}

// Threads that hold the allocator's, the standard streams' and the message
// catalogues' locks most of the time, so that a fork catches them held; the
// child of such a fork may only do what is async-signal-safe.  (glibc's fork
// makes the allocator and stdio usable in the child; the catalogues' lock it
// leaves held, so a lookup that bound or looked up a message would hang.)
TEST(Fork, ChildOfABusyMultithreadedProcessGetsTheAddress) {
  constexpr int forks = 200;
  outcome result = run_child([] {
    enter_world("link set lo up\n");
    const std::string expected = portmapper_of("127.0.0.1");
    int report = dup(STDOUT_FILENO);
    int null = open("/dev/null", O_WRONLY);
    if (report < 0 || null < 0) _exit(3);
    // The busy threads' output, and anything a child wrongly writes, goes
    // nowhere; the result goes to the saved descriptor.
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);

    std::atomic<bool> stop{false};
    std::vector<std::thread> busy;
    for (int t = 0; t < 2; ++t)
      busy.emplace_back([&, t] {
        std::minstd_rand draw(static_cast<unsigned>(t) + 1);
        while (!stop) {
          void *block = std::malloc(draw() % 4096 + 1);
          *static_cast<volatile char *>(block) = 1;
          std::free(block);
        }
      });
    for (FILE *stream : {stdout, stderr, stderr})
      busy.emplace_back([&, stream] {
        while (!stop) std::fprintf(stream, "%s %d\n", "busy", 42);
      });
    for (int t = 0; t < 2; ++t)
      busy.emplace_back([&] {
        while (!stop) (void)dcgettext("myaddr-test", "busy", LC_MESSAGES);
      });

    int hung = 0, wrong = 0, done = 0;
    for (; done < forks && hung == 0; ++done) {
      pid_t pid = fork();
      if (pid < 0) _exit(4);
      if (pid == 0) {
        sockaddr_in sin, got;
        std::memset(&sin, 0xA5, sizeof sin);
        std::memset(&got, 0xA5, sizeof got);
        get_myaddress(&sin);
        bool both = myaddr_get(&got, 0) == 1 && std::memcmp(&got, expected.data(), sizeof got) == 0;
        _exit(std::memcmp(&sin, expected.data(), sizeof sin) == 0 && both ? 0 : 1);
      }
      switch (wait_bounded(pid, std::chrono::seconds(5))) {
        case ended::zero: break;
        case ended::otherwise: ++wrong; break;
        case ended::hung: ++hung; break;
      }
    }
    stop = true;
    for (std::thread &t : busy) t.join();
    dprintf(report, "forks=%d hung=%d wrong=%d", done, hung, wrong);
  });
  MYADDR_NEED_NAMESPACE(result);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "forks=" + std::to_string(forks) + " hung=0 wrong=0");
}

// ---------------------------------------------------------------------------
// Cancellation

std::size_t open_descriptor_count() {
  DIR *dir = opendir("/proc/self/fd");
  if (!dir) return 0;
  std::size_t count = 0;
  while (dirent *e = readdir(dir))
    if (e->d_name[0] != '.') ++count;
  closedir(dir);
  return count - 1;  // the directory's own
}

// Starts a thread running body(arg) and returns what it ended with.
void *run_thread(void *(*body)(void *), void *arg) {
  pthread_t thread;
  if (pthread_create(&thread, nullptr, body, arg) != 0) std::abort();
  void *ended_with;
  pthread_join(thread, &ended_with);
  return ended_with;
}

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

// A few thousand threads, each calling in a loop, cancelled a random time
// after its first call began, mostly inside a call.  Every socket is
// closed, and each deferred cancellation is acted on outside the call, at
// the caller's pthread_testcancel.
TEST(Cancellation, RandomCancellationsLeaveNoDescriptorOpen) {
  constexpr int rounds = 750, at_once = 4;
  outcome result = run_child([] {
    enter_world(last_qualifies(16));
    const std::string expected = portmapper_of("198.51.100.1");
    std::size_t before = open_descriptor_count();
    std::minstd_rand draw(12345);
    int wrong = 0, unended = 0, inside = 0, sent_in_call = 0, total = 0;
    for (int type : cancellation_types) {
      for (int round = 0; round < rounds; ++round) {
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
    std::fprintf(stderr, "%d of %d cancellations sent during a call\n", sent_in_call, total);
    if (sent_in_call < total / 2) _exit(6);
  });
  MYADDR_NEED_NAMESPACE(result);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "leaked=0 wrong=0 unended=0 acted_inside_call=0") << result.err;
}

// A cancellation pending when the call begins is acted on at the caller's
// next cancellation point, after the call has done its work.
TEST(Cancellation, PendingCancellationActedOnAtTheNextCancellationPoint) {
  outcome result = run_child([] {
    enter_world("link set lo up\n");
    static sockaddr_in sin;
    static std::atomic<bool> returned{false}, passed{false};
    std::size_t before = open_descriptor_count();
    void *ended_with = run_thread(
        [](void *) -> void * {
          std::memset(&sin, 0xA5, sizeof sin);
          pthread_cancel(pthread_self());
          get_myaddress(&sin);
          returned = true;
          pthread_testcancel();
          passed = true;
          return nullptr;
        },
        nullptr);
    std::printf("cancelled=%d returned=%d passed=%d leaked=%zu ", ended_with == PTHREAD_CANCELED,
                returned.load(), passed.load(), open_descriptor_count() - before);
    std::fwrite(&sin, sizeof sin, 1, stdout);
  });
  MYADDR_NEED_NAMESPACE(result);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "cancelled=1 returned=1 passed=0 leaked=0 " + portmapper_of("127.0.0.1"));
}

// The same for myaddr_get, which closes its socket on every path: with the
// list refused too, where close(2), a cancellation point, follows a failed
// request.
TEST(Cancellation, PendingCancellationWaitsForMyaddrGetToReturn) {
  for (bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "list refused" : "loopback up");
    outcome result = run_child([refused] {
      enter_world("link set lo up\n");
      if (refused && deny_ioctl(SIOCGIFCONF, EPERM) != 0) _exit(4);
      static sockaddr_in sin;
      static std::atomic<int> returned{-2};
      static std::atomic<bool> passed{false};
      std::size_t before = open_descriptor_count();
      void *ended_with = run_thread(
          [](void *) -> void * {
            std::memset(&sin, 0xA5, sizeof sin);
            pthread_cancel(pthread_self());
            returned = myaddr_get(&sin, 0);
            pthread_testcancel();
            passed = true;
            return nullptr;
          },
          nullptr);
      std::printf("cancelled=%d returned=%d passed=%d leaked=%zu ", ended_with == PTHREAD_CANCELED,
                  returned.load(), passed.load(), open_descriptor_count() - before);
      std::fwrite(&sin, sizeof sin, 1, stdout);
    });
    MYADDR_NEED_NAMESPACE(result);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, std::string("cancelled=1 returned=") + (refused ? "-1" : "1") + " passed=0 leaked=0 " +
                              (refused ? std::string(sizeof(sockaddr_in), '\xA5') : portmapper_of("127.0.0.1")));
  }
}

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

// A thread with a cancellation pending whose list request fails still
// reports the failure and ends the process with status 1; perror's write
// is a cancellation point.
TEST(Cancellation, PendingCancellationDoesNotSilenceAFailure) {
  outcome result = run_child([] {
    if (deny_ioctl(SIOCGIFCONF, EPERM) != 0) _exit(4);
    run_thread(
        [](void *) -> void * {
          pthread_cancel(pthread_self());
          sockaddr_in sin;
          get_myaddress(&sin);
          std::fputs("returned\n", stdout);
          return nullptr;
        },
        nullptr);
    std::fputs("thread ended\n", stdout);
  });
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, std::string("get_myaddress: ioctl (get interface configuration): ") +
                            std::strerror(EPERM) + "\n");
}

}  // namespace
