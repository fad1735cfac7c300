// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The three failures, made real: the descriptor limit used up for the
// socket, and seccomp filters for the socket and the interface requests.
#include <gtest/gtest.h>
#include <libintl.h>
#include <myaddr.h>
#include <sys/ioctl.h>
#include <sys/resource.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "child.h"
#include "deny_ioctl.h"
#include "language.h"
#include "netns.h"

namespace {

using myaddr_test::outcome;
using myaddr_test::run_child;

enum class failing { socket, socket_denied, list, flags };
using myaddr_test::language;

void speak(language lang) {
  myaddr_test::set_language(lang);
  // The catalogue of this build, not of an installed prefix; the caller's
  // binding wins over the library's own.
  bindtextdomain(MYADDR_TEXTDOMAIN, MYADDR_TEST_LOCALEDIR);
}

// What the C library itself says of err in that language.
std::string description(language lang, int err) {
  return run_child([=] {
    speak(lang);
    std::fputs(std::strerror(err), stdout);
  }).out;
}

rlimit descriptor_limit;

void use_up_descriptors() {
  // Loads the C library's catalogue while a descriptor is still free.
  (void)std::strerror(EMFILE);
  getrlimit(RLIMIT_NOFILE, &descriptor_limit);
  // The first handler to run at exit gives the limit back, for whatever
  // runs after it (sanitizer runtimes need descriptors of their own).
  std::atexit([] { setrlimit(RLIMIT_NOFILE, &descriptor_limit); });
  rlimit none = descriptor_limit;
  none.rlim_cur = 0;
  if (setrlimit(RLIMIT_NOFILE, &none) != 0) _exit(3);
}

void fail_request(unsigned long request) {
  if (deny_ioctl(static_cast<unsigned int>(request), EPERM) != 0) _exit(4);
}

struct failure_case {
  const char *title;
  failing step;
  language lang;
  int err;
  const char *message;
};

void PrintTo(const failure_case &c, std::ostream *os) { *os << c.title; }

class Failure : public testing::TestWithParam<failure_case> {};

TEST_P(Failure, PrintsItsMessageAndExitsWithOne) {
  const failure_case &c = GetParam();
  outcome result = run_child([&] {
    speak(c.lang);
    switch (c.step) {
      case failing::socket:
        use_up_descriptors();
        break;
      case failing::socket_denied:
        if (deny_socket(EACCES) != 0) _exit(4);
        break;
      case failing::list:
        fail_request(SIOCGIFCONF);
        break;
      case failing::flags:
        // Loopback up, so that there is a record to ask about.
        if (enter_new_netns() != 0) _exit(myaddr_test::no_namespace);
        if (set_link_up("lo") != 0) _exit(5);
        fail_request(SIOCGIFFLAGS);
        break;
    }
    sockaddr_in sin;
    get_myaddress(&sin);
    std::fputs("returned\n", stdout);
  });
  MYADDR_NEED_NAMESPACE(result);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, std::string(c.message) + ": " + description(c.lang, c.err) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Steps, Failure,
    testing::Values(
        failure_case{"SocketEnglish", failing::socket, language::english, EMFILE,
                     "get_myaddress: socket"},
        failure_case{"SocketGermanStaysEnglish", failing::socket, language::german, EMFILE,
                     "get_myaddress: socket"},
        failure_case{"SocketDeniedEnglish", failing::socket_denied, language::english, EACCES,
                     "get_myaddress: socket"},
        failure_case{"ListEnglish", failing::list, language::english, EPERM,
                     "get_myaddress: ioctl (get interface configuration)"},
        failure_case{"ListGerman", failing::list, language::german, EPERM,
                     "get_myaddress: ioctl (Schnittstellenkonfiguration abfragen)"},
        failure_case{"FlagsGermanStaysEnglish", failing::flags, language::german, EPERM,
                     "get_myaddress: ioctl"}),
    [](const testing::TestParamInfo<failure_case> &info) { return std::string(info.param.title); });

TEST(FailureExit, RunsExitHandlersAndFlushesStreams) {
  outcome result = run_child([] {
    std::setlocale(LC_ALL, "C");
    static char buffer[BUFSIZ];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    std::fputs("buffered before the call\n", stdout);
    std::atexit([] { std::fputs("exit handler ran\n", stdout); });
    use_up_descriptors();
    sockaddr_in sin;
    get_myaddress(&sin);
  });
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "buffered before the call\nexit handler ran\n");
  EXPECT_EQ(result.err, std::string("get_myaddress: socket: ") + std::strerror(EMFILE) + "\n");
}

// The kernel refuses every flags request with ENODEV, as it answers for an
// interface that went away: loopback's record is skipped, the call returns
// with the record untouched, and errno is as the caller set it.
TEST(KernelErrno, FlagsRefusedWithNoSuchDeviceLeaveErrnoAsItWas) {
  constexpr int marker = 0x4d59;
  outcome result = run_child([] {
    if (enter_new_netns() != 0) _exit(myaddr_test::no_namespace);
    if (set_link_up("lo") != 0) _exit(5);
    if (deny_ioctl(SIOCGIFFLAGS, ENODEV) != 0) _exit(4);
    sockaddr_in sin;
    std::memset(&sin, 0xA5, sizeof sin);
    errno = marker;
    get_myaddress(&sin);
    int after = errno;
    std::printf("errno=%d untouched=%d", after, sin.sin_port == 0xA5A5);
  });
  MYADDR_NEED_NAMESPACE(result);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, "errno=" + std::to_string(marker) + " untouched=1");
}

}  // namespace
