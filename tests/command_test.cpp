// SPDX-License-Identifier: MIT
// The myaddr command: each output form and each exit status.
#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "child.h"
#include "deny_ioctl.h"
#include "netns.h"

namespace {

using myaddr_test::outcome;
using myaddr_test::run_child;

// Cross builds run target programs through an emulator ("qemu-…", "-L", …,),
// and so must this test; nothing is in front of the command otherwise.
#ifndef MYADDR_TEST_EMULATOR
#define MYADDR_TEST_EMULATOR
#endif

enum class world { host, fresh_namespace, loopback_up, list_denied };

outcome run_command(world w, std::vector<const char *> args) {
  return run_child([&] {
    if (w == world::fresh_namespace || w == world::loopback_up) {
      if (enter_new_netns() != 0) _exit(myaddr_test::no_namespace);
      if (w == world::loopback_up && set_link_up("lo") != 0) _exit(125);
    }
    if (w == world::list_denied && deny_ioctl(SIOCGIFCONF, EPERM) != 0) _exit(125);
    args.insert(args.begin(), MYADDR_TEST_COMMAND);
    const std::vector<const char *> emulator = {MYADDR_TEST_EMULATOR};
    args.insert(args.begin(), emulator.begin(), emulator.end());
    args.push_back(nullptr);
    char lc_all[] = "LC_ALL=C";
    char *env[] = {lc_all, nullptr};
    execve(args[0], const_cast<char *const *>(args.data()), env);
    _exit(126);
  });
}

struct command_case {
  const char *title;
  world where;
  std::vector<const char *> args;
  int status;
  const char *out;
  const char *err;
};

void PrintTo(const command_case &c, std::ostream *os) { *os << c.title; }

class Command : public testing::TestWithParam<command_case> {};

TEST_P(Command, PrintsAndExits) {
  const command_case &c = GetParam();
  outcome result = run_command(c.where, c.args);
  MYADDR_NEED_NAMESPACE(result);
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, c.err);
}

const char usage[] = "Usage: myaddr [--uaddr]\n";

INSTANTIATE_TEST_SUITE_P(
    Forms, Command,
    testing::Values(
        command_case{"AddressAndPort", world::loopback_up, {}, 0, "127.0.0.1:111\n", ""},
        command_case{"UniversalAddress", world::loopback_up, {"--uaddr"}, 0, "127.0.0.1.0.111\n", ""},
        command_case{"Version", world::host, {"--version"}, 0, "myaddr " MYADDR_TEST_VERSION "\n", ""},
        command_case{"NoInterface", world::fresh_namespace, {}, 3, "",
                     "myaddr: no interface is up with an IPv4 address\n"},
        command_case{"LibraryFailure", world::list_denied, {}, 1, "",
                     "get_myaddress: ioctl (get interface configuration): Operation not permitted\n"},
        command_case{"UnknownOption", world::host, {"--bogus"}, 2, "",
                     MYADDR_TEST_COMMAND ": unrecognized option '--bogus'\nUsage: myaddr [--uaddr]\n"},
        command_case{"UnexpectedArgument", world::host, {"extra"}, 2, "",
                     "myaddr: unexpected argument 'extra'\nUsage: myaddr [--uaddr]\n"}),
    [](const testing::TestParamInfo<command_case> &info) { return std::string(info.param.title); });

TEST(CommandHelp, GoesToStdoutWithTheOptions) {
  outcome result = run_command(world::host, {"--help"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out.rfind(usage, 0), 0u) << result.out;
  for (const char *option : {"--uaddr", "--help", "--version"})
    EXPECT_NE(result.out.find(option), std::string::npos) << option;
}

}  // namespace
