// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// No system call but socket, ioctl and close in a call: a seccomp filter
// that allows those alone (and what the test needs to report and end).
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
#include "case_title.h"
#include "child.h"
#include "deny_ioctl.h"
#include "netns_setup.h"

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
      enter_netns_with(c.script);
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
                    // The one list request tells a list cut off.
                    world_case{"ListCutOff", last_qualifies(8192 / sizeof(ifreq) + 1), nullptr, true}),
    myaddr_test::case_title{});

}  // namespace
