// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The three failures of get_myaddress, made real, as one table's body:
// its rows are in failure_test.cpp (the descriptor limit used up for the
// socket), failure_seccomp_test.cpp (seccomp filters for the socket and
// the interface requests) and failure_german_test.cpp (a refused request
// described in German).  One of them per program.
#ifndef MYADDR_TESTS_FAILURE_H
#define MYADDR_TESTS_FAILURE_H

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

}  // namespace

#endif
