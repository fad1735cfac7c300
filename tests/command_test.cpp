// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The myaddr command: each output form and each exit status on the host
// and in network namespaces, its help, and its complaints about arguments
// in the C library's getopt_long's words, in the C locale.
#include <algorithm>
#include <csignal>
#include <sstream>

#include "case_title.h"
#include "command_forms.h"
#include "myaddr_name.h"

namespace {

INSTANTIATE_TEST_SUITE_P(
    Forms, Command,
    testing::Values(
        command_case{"AddressAndPort", world::loopback_up, {}, 0, "127.0.0.1:111\n", ""},
        command_case{"UniversalAddress", world::loopback_up, {"--uaddr"}, 0, "127.0.0.1.0.111\n", ""},
        command_case{"UniversalAddressShort", world::loopback_up, {"-u"}, 0, "127.0.0.1.0.111\n", ""},
        command_case{"Version", world::host, {"--version"}, 0, "myaddr " MYADDR_VERSION "\n", ""},
        command_case{"VersionShort", world::host, {"-V"}, 0, "myaddr " MYADDR_VERSION "\n", ""},
        command_case{"NoInterface", world::fresh_namespace, {}, 3, "",
                     "myaddr: no interface is up with an IPv4 address\n"},
        command_case{"UnexpectedArgument", world::host, {"extra"}, 2, "",
                     "myaddr: unexpected argument 'extra'\n" + std::string(usage)},
        command_case{"AddressToFullDevice", world::loopback_up, {}, 1, "",
                     "myaddr: write error", output::full, ENOSPC},
        command_case{"VersionToFullDevice", world::host, {"--version"}, 1, "",
                     "myaddr: write error", output::full, ENOSPC},
        command_case{"HelpToFullDevice", world::host, {"--help"}, 1, "",
                     "myaddr: write error", output::full, ENOSPC},
        command_case{"AddressToHungUpTerminal", world::loopback_up, {}, 1, "",
                     "myaddr: write error", output::hung_up_terminal, EIO},
        command_case{"UniversalAddressToHungUpTerminal", world::loopback_up, {"-u"}, 1, "",
                     "myaddr: write error", output::hung_up_terminal, EIO},
        command_case{"VersionToHungUpTerminal", world::host, {"-V"}, 1, "",
                     "myaddr: write error", output::hung_up_terminal, EIO},
        command_case{"HelpToHungUpTerminal", world::host, {"-h"}, 1, "",
                     "myaddr: write error", output::hung_up_terminal, EIO},
        command_case{"NoLoopbackSecondInterface", world::second_up, {"--no-loopback"}, 0, "198.51.100.1:111\n", ""},
        command_case{"NoLoopbackShortUniversal", world::second_up, {"-nu"}, 0, "198.51.100.1.0.111\n", ""},
        command_case{"NoLoopbackUniversal", world::second_up, {"--uaddr", "--no-loopback"}, 0,
                     "198.51.100.1.0.111\n", ""},
        command_case{"WithoutNoLoopbackLoopbackFirst", world::second_up, {}, 0, "127.0.0.1:111\n", ""},
        command_case{"NoLoopbackLoopbackAlone", world::loopback_up, {"-n"}, 3, "",
                     "myaddr: no interface other than loopback is up with an IPv4 address\n"},
        command_case{"NoLoopbackNoInterface", world::fresh_namespace, {"-n"}, 3, "",
                     "myaddr: no interface other than loopback is up with an IPv4 address\n"},
        command_case{"NoLoopbackListCutOff", world::cut_off, {"-n"}, 4, "",
                     "myaddr: the interface list may have been cut off, and no interface in it other than loopback is up "
                     "with an IPv4 address\n"},
        // Without -n, get_myaddress's walk: the records that fit, none up,
        // and no room for one more, so a2 (up, listed after them) may be
        // left out, as it is.
        command_case{"WithoutNoLoopbackListCutOff", world::cut_off, {}, 4, "",
                     "myaddr: the interface list may have been cut off, and no interface in it is up with an IPv4 address\n"},
        command_case{"UniversalAddressListCutOff", world::cut_off, {"-u"}, 4, "",
                     "myaddr: the interface list may have been cut off, and no interface in it is up with an IPv4 address\n"}),
    myaddr_test::case_title{});

// The complaints in glibc's own words, byte for byte; on another C library
// CommandComplaint holds them to that library's getopt_long.
INSTANTIATE_TEST_SUITE_P(
    GlibcWords, Command,
    testing::Values(
        command_case{"UnknownOption", world::host, {"--bogus"}, 2, "",
                     "myaddr: unrecognized option '--bogus'\n" + std::string(usage)},
        command_case{"UnknownOptionAfterArgument", world::host, {"extra", "--bogus=1"}, 2, "",
                     "myaddr: unrecognized option '--bogus=1'\n" + std::string(usage)},
        command_case{"InvalidShortOption", world::host, {"-ux"}, 2, "",
                     "myaddr: invalid option -- 'x'\n" + std::string(usage)},
        command_case{"OptionWithArgument", world::host, {"--uaddr=3"}, 2, "",
                     "myaddr: option '--uaddr' doesn't allow an argument\n" + std::string(usage)},
        command_case{"AbbreviationWithArgument", world::host, {"--vers=1"}, 2, "",
                     "myaddr: option '--version' doesn't allow an argument\n" + std::string(usage)}),
    myaddr_test::case_title{});

// Each row of the options table has a line of its own: its letter, its
// long name, then its text.
TEST(CommandHelp, GoesToStdoutWithALineForEachOption) {
  for (const char *form : {"--help", "-h"}) {
    outcome result = run_command(world::host, {form});
    EXPECT_EQ(result.status, 0) << form;
    EXPECT_EQ(result.err, "") << form;
    EXPECT_EQ(result.out.rfind(usage, 0), 0u) << result.out;
    std::vector<std::string> lines;
    for (std::istringstream in(result.out); lines.emplace_back(), std::getline(in, lines.back());) {
    }
    for (const myaddr_cli::row &option : myaddr_cli::table) {
      std::string names = std::string("-") + option.letter + ", --" + option.name + " ";
      auto holds = [&](const std::string &line) {
        std::size_t at = line.find_first_not_of(' ');
        return at != std::string::npos && line.compare(at, names.size(), names) == 0 &&
               line.find(option.help, at + names.size()) != std::string::npos;
      };
      EXPECT_EQ(std::count_if(lines.begin(), lines.end(), holds), 1) << form << ": " << names << "\n" << result.out;
    }
  }
}

// Each row of the options table has its case in the command's switch: its
// long name and its letter, alone, are not refused as a usage error.
TEST(CommandOptions, EachRowHandled) {
  for (const myaddr_cli::row &option : myaddr_cli::table) {
    std::string long_form = std::string("--") + option.name, letter = std::string("-") + option.letter;
    for (const std::string &form : {long_form, letter}) {
      std::vector<const char *> args{form.c_str()};
      if (option.has_arg == required_argument) args.push_back("0");
      outcome result = run_command(world::loopback_up, args);
      EXPECT_NE(result.status, 2) << form << ": " << result.err;
      EXPECT_EQ(result.err.find(usage), std::string::npos) << form << ": " << result.err;
    }
  }
}

// Output to a pipe that nobody reads: with SIGPIPE's default disposition
// the command is killed by it, as any command is; with SIGPIPE ignored (a
// disposition that execve keeps) the write fails with EPIPE, and the
// command says so and exits with 1.  myaddr(1) states both.
TEST(CommandClosedPipe, KilledBySigpipeOrWriteErrorWhereIgnored) {
  for (bool ignored : {false, true}) {
    struct sigaction now{}, before{};
    now.sa_handler = ignored ? SIG_IGN : SIG_DFL;
    sigemptyset(&now.sa_mask);
    ASSERT_EQ(sigaction(SIGPIPE, &now, &before), 0);
    for (const char *form : {"--version", "--help"}) {
      SCOPED_TRACE(std::string(form) + (ignored ? ", SIGPIPE ignored" : ", SIGPIPE default"));
      outcome result = run_command(world::host, {form}, output::closed_pipe);
      EXPECT_EQ(result.status, ignored ? 1 : 128 + SIGPIPE);
      EXPECT_EQ(result.err, ignored ? "myaddr: write error: " + description(EPIPE) + "\n" : "");
    }
    sigaction(SIGPIPE, &before, nullptr);
  }
}

// A usage error is worded as the C library's getopt_long words it, and in
// English in the C locale.
class CommandComplaint : public testing::TestWithParam<bad_option_case> {};

TEST_P(CommandComplaint, SaysWhatGetoptSays) {
  outcome result = run_command(world::host, GetParam().args);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, complaint(getopt_says(GetParam().args, english), english));
}

INSTANTIATE_TEST_SUITE_P(Forms, CommandComplaint, testing::ValuesIn(bad_options), bad_option_title);

}  // namespace
