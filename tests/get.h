// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// myaddr_get on the real kernel, one call in a child process: what it
// returned, errno after it, the descriptors it left open and the record;
// and the body of the table of steps the kernel refuses, whose rows are in
// get_test.cpp (the descriptor limit) and get_seccomp_test.cpp (requests
// refused through seccomp).  One of them per program.
#ifndef MYADDR_TESTS_GET_H
#define MYADDR_TESTS_GET_H

#include <dirent.h>
#include <gtest/gtest.h>
#include <myaddr.h>
#include <sys/ioctl.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "child.h"
#include "deny_ioctl.h"
#include "markers.h"
#include "netns_setup.h"

namespace {

using myaddr_test::errno_marker;
using myaddr_test::marker;
using myaddr_test::outcome;
using myaddr_test::portmapper_of;
using myaddr_test::run_child;

std::string untouched() { return std::string(sizeof(sockaddr_in), static_cast<char>(marker)); }

int open_descriptors() {
  DIR *dir = opendir("/proc/self/fd");
  if (!dir) return -1;
  int count = 0;
  while (dirent *e = readdir(dir))
    if (e->d_name[0] != '.') ++count;
  closedir(dir);
  return count - 1;  // the directory's own
}

// One call, the record marked and errno set to a marker before it: what it
// returned, errno after it and the descriptors it left open, as
// "returned=R errno=E fds=N", then the record's 16 bytes.
std::string call(unsigned flags) {
  sockaddr_in sin;
  std::memset(&sin, marker, sizeof sin);
  int before = open_descriptors();
  errno = errno_marker;
  int returned = myaddr_get(&sin, flags);
  int err = errno;
  int left = open_descriptors() - before;
  return "returned=" + std::to_string(returned) + " errno=" + std::to_string(err) + " fds=" + std::to_string(left) +
         std::string(reinterpret_cast<const char *>(&sin), sizeof sin);
}

std::string expect(int returned, int err, const std::string &record) {
  return "returned=" + std::to_string(returned) + " errno=" + std::to_string(err) + " fds=0" + record;
}

enum class refused { socket_by_limit, list, flags, flags_vanished };

struct failure_case {
  const char *title;
  refused step;
  int returned;
  int err;
};

void PrintTo(const failure_case &c, std::ostream *os) { *os << c.title; }

class GetFailure : public testing::TestWithParam<failure_case> {};

// The kernel refuses a step: -1 with its errno, nothing printed, the socket
// closed (the descriptor count as before), and the process goes on.  A flags
// request refused with ENODEV is an interface gone: skipped, and errno kept.
TEST_P(GetFailure, ReturnsTheRequestsErrorWithTheSocketClosed) {
  const failure_case &c = GetParam();
  outcome result = run_child([&] {
    if (enter_new_netns() != 0) _exit(myaddr_test::no_namespace);
    if (set_link_up("lo") != 0) _exit(5);
    rlimit limit;
    getrlimit(RLIMIT_NOFILE, &limit);
    switch (c.step) {
      case refused::socket_by_limit: {
        (void)std::strerror(EMFILE);
        rlimit none = limit;
        none.rlim_cur = 0;
        if (setrlimit(RLIMIT_NOFILE, &none) != 0) _exit(3);
        break;
      }
      case refused::list:
        if (deny_ioctl(SIOCGIFCONF, EPERM) != 0) _exit(4);
        break;
      case refused::flags:
        if (deny_ioctl(SIOCGIFFLAGS, EACCES) != 0) _exit(4);
        break;
      case refused::flags_vanished:
        if (deny_ioctl(SIOCGIFFLAGS, ENODEV) != 0) _exit(4);
        break;
    }
    std::string got = call(0);
    // The limit back, for what runs at exit (sanitizer runtimes).
    setrlimit(RLIMIT_NOFILE, &limit);
    std::fwrite(got.data(), 1, got.size(), stdout);
    std::fputs(" went on", stdout);
  });
  MYADDR_NEED_NAMESPACE(result);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  // With the limit at 0 the count cannot be read (opendir needs a
  // descriptor): it reads -1 both times.
  EXPECT_EQ(result.out, expect(c.returned, c.err, untouched()) + " went on");
}

}  // namespace

#endif
