// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// myaddr_get on the real kernel: each case in a network namespace of its own
// built with ip(8), or with the kernel refusing a step (the descriptor limit,
// seccomp).  Addresses come from 127.0.0.0/8 and the documentation ranges;
// nothing is sent anywhere.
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
#include "world.h"

namespace {

using myaddr_test::outcome;
using myaddr_test::portmapper_of;
using myaddr_test::run_child;

constexpr int errno_marker = 0x4d59;
const std::size_t fit = 8192 / sizeof(ifreq);

std::string untouched() { return std::string(sizeof(sockaddr_in), '\xA5'); }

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
  std::memset(&sin, 0xA5, sizeof sin);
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

// `count` /32 addresses on loopback, which stays down, listed first.
std::string on_loopback(std::size_t count) {
  std::string script;
  for (std::size_t i = 0; i < count; ++i) script += "addr add " + myaddr_test::filler_address(i) + "/32 dev lo\n";
  return script;
}

const std::string lo_up = "link set lo up\n";
const std::string up_after =
    "link add a2 type veth peer name b2\naddr add 198.51.100.1/24 dev a2\nlink set a2 up\n";

struct namespace_case {
  const char *title;
  std::string script;
  unsigned flags;
  int returned;
  int err;             // errno after the call: the marker unless it returned -1
  const char *chosen;  // nullptr: the record untouched
};

void PrintTo(const namespace_case &c, std::ostream *os) { *os << c.title; }

class GetKernel : public testing::TestWithParam<namespace_case> {};

TEST_P(GetKernel, ReturnsTheOutcomeAndKeepsTheProcess) {
  const namespace_case &c = GetParam();
  outcome result = run_child([&] {
    myaddr_test::enter_world(c.script);
    std::string got = call(c.flags);
    std::fwrite(got.data(), 1, got.size(), stdout);
    std::fputs(" went on", stdout);
  });
  MYADDR_NEED_NAMESPACE(result);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, expect(c.returned, c.err, c.chosen ? portmapper_of(c.chosen) : untouched()) + " went on");
}

INSTANTIATE_TEST_SUITE_P(
    Namespaces, GetKernel,
    testing::Values(
        namespace_case{"LoopbackUp", lo_up, 0, 1, errno_marker, "127.0.0.1"},
        namespace_case{"LoopbackUpPassedOver", lo_up, MYADDR_NO_LOOPBACK, 0, errno_marker, nullptr},
        namespace_case{"LoopbackThenAnotherUpPassedOver", lo_up + up_after, MYADDR_NO_LOOPBACK, 1, errno_marker,
                       "198.51.100.1"},
        namespace_case{"NothingUp", "addr add 127.0.0.1/8 dev lo\nlink add a2 type veth peer name b2\n"
                                    "addr add 198.51.100.1/24 dev a2\n",
                       0, 0, errno_marker, nullptr},
        namespace_case{"UnknownFlag", lo_up, 0x2u, -1, EINVAL, nullptr},
        // The list is cut off inside loopback's addresses: a2, up, is left
        // out, so "none" would be wrong.
        namespace_case{"ListCutOffBeforeAnInterfaceUp", on_loopback(300) + up_after, 0, -1, ENOBUFS, nullptr},
        namespace_case{"FewRecordsNoneUp", on_loopback(10), 0, 0, errno_marker, nullptr},
        namespace_case{"ListFullAndWholeNoneUp", on_loopback(fit), 0, 0, errno_marker, nullptr},
        namespace_case{"OneRecordMoreThanFitsNoneUp", on_loopback(fit + 1), 0, -1, ENOBUFS, nullptr}),
    [](const testing::TestParamInfo<namespace_case> &info) { return std::string(info.param.title); });

// No system call at all before an unknown flag is refused: in seccomp's
// strict mode, which allows read, write and exit alone, any other ends the
// process.
TEST(GetUnknownFlag, RefusedBeforeAnySystemCall) {
  outcome result = run_child([] {
    sockaddr_in sin;
    std::memset(&sin, 0xA5, sizeof sin);
    std::fflush(nullptr);
    if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_STRICT) != 0) _exit(4);
    errno = 0;
    int returned = myaddr_get(&sin, ~0u);
    char line[] = {static_cast<char>('0' + (returned == -1)), static_cast<char>('0' + (errno == EINVAL)),
                   static_cast<char>('0' + (sin.sin_port == 0xA5A5))};
    bool written = write(STDOUT_FILENO, line, sizeof line) == sizeof line;
    syscall(SYS_exit, written ? 0 : 5);
  });
  ASSERT_EQ(result.status, 0) << "a system call was made (status " << result.status << ")";
  EXPECT_EQ(result.out, "111");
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

INSTANTIATE_TEST_SUITE_P(
    Steps, GetFailure,
    testing::Values(failure_case{"SocketRefusedByTheDescriptorLimit", refused::socket_by_limit, -1, EMFILE},
                    failure_case{"ListRefused", refused::list, -1, EPERM},
                    failure_case{"FlagsRefused", refused::flags, -1, EACCES},
                    failure_case{"FlagsRefusedAsVanished", refused::flags_vanished, 0, errno_marker}),
    [](const testing::TestParamInfo<failure_case> &info) { return std::string(info.param.title); });

}  // namespace
