// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The myaddr command: each output form and each exit status.
#include <fcntl.h>
#include <getopt.h>
#include <gtest/gtest.h>
#include <libintl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "child.h"
#include "deny_ioctl.h"
#include "netns.h"
#include "options.h"
#include "world.h"

namespace {

using myaddr_test::outcome;
using myaddr_test::run_child;

// Cross builds run target programs through an emulator ("qemu-…", "-L", …,),
// and so must this test; nothing is in front of the command otherwise.
#ifndef MYADDR_TEST_EMULATOR
#define MYADDR_TEST_EMULATOR
#endif

// The command under test: this build's, or another build's of the same
// command named by MYADDR_TEST_COMMAND in the environment (the musl one).
const char *command_under_test() {
  const char *other = std::getenv("MYADDR_TEST_COMMAND");
  return other && *other ? other : MYADDR_TEST_COMMAND;
}

// The description of err by the C library the command runs on, as it says
// it in the C locale: this program's own, or, for another build's command,
// what MYADDR_TEST_LIBC_SAYS (that build's tests/outside_caller) prints.
std::string description(int err) {
  const char *says = std::getenv("MYADDR_TEST_LIBC_SAYS");
  if (!says || !*says) return std::strerror(err);
  std::string line = run_child([=] {
    std::string number = std::to_string(err);
    const char *args[] = {says, "strerror", number.c_str(), nullptr};
    char lc_all[] = "LC_ALL=C";
    char *env[] = {lc_all, nullptr};
    execve(says, const_cast<char *const *>(args), env);
    _exit(126);
  }).out;
  if (!line.empty() && line.back() == '\n') line.pop_back();
  return line;
}

// list_denied, socket_denied: the kernel refuses that request; flags_denied:
// loopback up, and the kernel refuses its flags.
// second_up: loopback, then 198.51.100.1 on a2, up; cut_off: loopback down
// with more addresses than the list holds, then a2 up.
enum class world { host, fresh_namespace, loopback_up, list_denied, socket_denied, flags_denied, second_up, cut_off };

// The script of a world that ip(8) builds.
std::string script_of(world w) {
  std::string a2_up = "link add a2 type veth peer name b2\naddr add 198.51.100.1/24 dev a2\nlink set a2 up\n";
  if (w == world::second_up) return "link set lo up\n" + a2_up;
  std::string script;
  for (std::size_t i = 0; i <= 8192 / sizeof(ifreq); ++i)
    script += "addr add " + myaddr_test::filler_address(i) + "/32 dev lo\n";
  return script + a2_up;
}

// Where the command's standard output goes: the pipe that run_child reads;
// /dev/full, where the flush fails; or a terminal that has hung up, where
// the stream is line-buffered and the print's own write fails (EIO).
enum class output { pipe, full, hung_up_terminal };

bool redirect_stdout(output to) {
  int fd = -1;
  if (to == output::pipe) return true;
  if (to == output::full) fd = open("/dev/full", O_WRONLY);
  if (to == output::hung_up_terminal) {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return false;
    fd = open(ptsname(master), O_WRONLY | O_NOCTTY);
    close(master);
  }
  return fd >= 0 && dup2(fd, STDOUT_FILENO) == STDOUT_FILENO && close(fd) == 0;
}

// With a language, the command runs in it (LANGUAGE, under the tests' UTF-8
// locale: see MYADDR_TEST_LOCALE) instead of the C locale.
outcome run_command(world w, std::vector<const char *> args, output to = output::pipe,
                    const char *language = nullptr, const char *program = command_under_test()) {
  return run_child([&] {
    if (w == world::second_up || w == world::cut_off) myaddr_test::enter_world(script_of(w));
    if (w == world::fresh_namespace || w == world::loopback_up || w == world::flags_denied) {
      if (enter_new_netns() != 0) _exit(myaddr_test::no_namespace);
      if (w != world::fresh_namespace && set_link_up("lo") != 0) _exit(125);
    }
    if (w == world::list_denied && deny_ioctl(SIOCGIFCONF, EPERM) != 0) _exit(125);
    if (w == world::flags_denied && deny_ioctl(SIOCGIFFLAGS, EPERM) != 0) _exit(125);
    if (w == world::socket_denied && deny_socket(EPERM) != 0) _exit(125);
    if (!redirect_stdout(to)) _exit(125);
    args.insert(args.begin(), program);
    const std::vector<const char *> emulator = {MYADDR_TEST_EMULATOR};
    args.insert(args.begin(), emulator.begin(), emulator.end());
    args.push_back(nullptr);
    std::string lc_all = language ? "LC_ALL=" MYADDR_TEST_LOCALE : "LC_ALL=C";
    std::string locpath = "LOCPATH=" MYADDR_TEST_LOCPATH;
    std::string language_is = std::string("LANGUAGE=") + (language ? language : "");
    char *env[] = {lc_all.data(), locpath.data(), language ? language_is.data() : nullptr, nullptr};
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
  const char *err;  // with errno, followed by ": ", its description, "\n"
  output to = output::pipe;
  int errno_value = 0;
};

void PrintTo(const command_case &c, std::ostream *os) { *os << c.title; }

class Command : public testing::TestWithParam<command_case> {};

TEST_P(Command, PrintsAndExits) {
  const command_case &c = GetParam();
  outcome result = run_command(c.where, c.args, c.to);
  MYADDR_NEED_NAMESPACE(result);
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.out, c.out);
  std::string err = c.err;
  if (c.errno_value != 0) err += ": " + description(c.errno_value) + "\n";
  EXPECT_EQ(result.err, err);
}

using myaddr_cli::usage;

INSTANTIATE_TEST_SUITE_P(
    Forms, Command,
    testing::Values(
        command_case{"AddressAndPort", world::loopback_up, {}, 0, "127.0.0.1:111\n", ""},
        command_case{"UniversalAddress", world::loopback_up, {"--uaddr"}, 0, "127.0.0.1.0.111\n", ""},
        command_case{"UniversalAddressShort", world::loopback_up, {"-u"}, 0, "127.0.0.1.0.111\n", ""},
        command_case{"Version", world::host, {"--version"}, 0, "myaddr " MYADDR_TEST_VERSION "\n", ""},
        command_case{"VersionShort", world::host, {"-V"}, 0, "myaddr " MYADDR_TEST_VERSION "\n", ""},
        command_case{"NoInterface", world::fresh_namespace, {}, 3, "",
                     "myaddr: no interface is up with an IPv4 address\n"},
        command_case{"LibraryFailure", world::list_denied, {}, 1, "",
                     "get_myaddress: ioctl (get interface configuration)", output::pipe, EPERM},
        command_case{"UnknownOption", world::host, {"--bogus"}, 2, "",
                     "myaddr: unrecognized option '--bogus'\nUsage: myaddr [--uaddr] [--no-loopback]\n"},
        command_case{"UnknownOptionAfterArgument", world::host, {"extra", "--bogus=1"}, 2, "",
                     "myaddr: unrecognized option '--bogus=1'\nUsage: myaddr [--uaddr] [--no-loopback]\n"},
        command_case{"InvalidShortOption", world::host, {"-ux"}, 2, "",
                     "myaddr: invalid option -- 'x'\nUsage: myaddr [--uaddr] [--no-loopback]\n"},
        command_case{"OptionWithArgument", world::host, {"--uaddr=3"}, 2, "",
                     "myaddr: option '--uaddr' doesn't allow an argument\nUsage: myaddr [--uaddr] [--no-loopback]\n"},
        command_case{"AbbreviationWithArgument", world::host, {"--vers=1"}, 2, "",
                     "myaddr: option '--version' doesn't allow an argument\nUsage: myaddr [--uaddr] [--no-loopback]\n"},
        command_case{"UnexpectedArgument", world::host, {"extra"}, 2, "",
                     "myaddr: unexpected argument 'extra'\nUsage: myaddr [--uaddr] [--no-loopback]\n"},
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
                     "myaddr: the interface list was cut off, and no interface in it other than loopback is up "
                     "with an IPv4 address\n"},
        // Without -n, as get_myaddress: the records that fit, none up.
        command_case{"WithoutNoLoopbackListCutOff", world::cut_off, {}, 3, "",
                     "myaddr: no interface is up with an IPv4 address\n"},
        command_case{"NoLoopbackSocketDenied", world::socket_denied, {"-n"}, 1, "", "get_myaddress: socket",
                     output::pipe, EPERM},
        command_case{"NoLoopbackListDenied", world::list_denied, {"-n"}, 1, "",
                     "get_myaddress: ioctl (get interface configuration)", output::pipe, EPERM},
        command_case{"NoLoopbackFlagsDenied", world::flags_denied, {"-n"}, 1, "", "get_myaddress: ioctl",
                     output::pipe, EPERM}),
    [](const testing::TestParamInfo<command_case> &info) { return std::string(info.param.title); });

TEST(CommandHelp, GoesToStdoutWithTheOptions) {
  for (const char *form : {"--help", "-h"}) {
    outcome result = run_command(world::host, {form});
    EXPECT_EQ(result.status, 0) << form;
    EXPECT_EQ(result.err, "") << form;
    EXPECT_EQ(result.out.rfind(usage, 0), 0u) << result.out;
    for (const char *option : {"--uaddr", "--no-loopback", "--help", "--version"})
      EXPECT_NE(result.out.find(option), std::string::npos) << form << ": " << option;
  }
}

// The C library's own German catalogue, which Debian ships in libc-l10n.
constexpr const char *c_library_german = "/usr/share/locale/de/LC_MESSAGES/libc.mo";

// What the C library says of err in German.
std::string german_description(int err) {
  return run_child([=] {
    setenv("LC_ALL", MYADDR_TEST_LOCALE, 1);
    setenv("LOCPATH", MYADDR_TEST_LOCPATH, 1);
    setenv("LANGUAGE", "de", 1);
    std::setlocale(LC_ALL, "");
    std::fputs(std::strerror(err), stdout);
  }).out;
}

struct german_case {
  const char *title;
  world where;
  output to;
  const char *message;  // before the error's description
  int err;
};

void PrintTo(const german_case &c, std::ostream *os) { *os << c.title; }

// The command reads its locale only on the way to a message, every one of
// them: the descriptions of the library's failures and of a write error are
// in the caller's language.
class CommandInGerman : public testing::TestWithParam<german_case> {};

TEST_P(CommandInGerman, DescribesTheErrorInGerman) {
  const german_case &c = GetParam();
  if (access(c_library_german, R_OK) != 0)
    GTEST_SKIP() << "skipped: the C library's German messages (libc-l10n) are not installed";
  outcome result = run_command(c.where, {}, c.to, "de");
  MYADDR_NEED_NAMESPACE(result);
  std::string description = german_description(c.err);
  EXPECT_NE(description, std::strerror(c.err));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, std::string(c.message) + ": " + description + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Failures, CommandInGerman,
    testing::Values(german_case{"SocketDenied", world::socket_denied, output::pipe, "get_myaddress: socket", EPERM},
                    german_case{"FlagsDenied", world::flags_denied, output::pipe, "get_myaddress: ioctl", EPERM},
                    german_case{"WriteError", world::loopback_up, output::full, "myaddr: write error", ENOSPC}),
    [](const testing::TestParamInfo<german_case> &info) { return std::string(info.param.title); });

// A language to run the command in: its LANGUAGE under the tests' UTF-8
// locale, or nullptr for the C locale.
using language = const char *;
constexpr language english = nullptr;

void enter_language(language lang) {
  if (lang == english) {
    std::setlocale(LC_ALL, "C");
    return;
  }
  setenv("LC_ALL", MYADDR_TEST_LOCALE, 1);
  setenv("LOCPATH", MYADDR_TEST_LOCPATH, 1);
  setenv("LANGUAGE", lang, 1);
  std::setlocale(LC_ALL, "");
}

// What a real getopt_long says about these arguments, in this language,
// when its program is called "myaddr" and has the command's own options:
// its complaint on standard error, or, where it has none, on standard
// output the first argument it leaves over (the command's to refuse).
outcome getopt_says(std::vector<const char *> args, language lang) {
  return run_child([&] {
    enter_language(lang);
    args.insert(args.begin(), "myaddr");
    args.push_back(nullptr);
    int argc = static_cast<int>(args.size() - 1);
    char *const *argv = const_cast<char *const *>(args.data());
    optind = 0;  // a full restart, in case the test program has used getopt
    opterr = 1;
    int c;
    while ((c = getopt_long(argc, argv, myaddr_cli::short_options.data(), myaddr_cli::options, nullptr)) != '?' &&
           c != -1) {
    }
    if (c == -1 && optind < argc) std::fputs(argv[optind], stdout);
  });
}

// The command's own text in the language, as its catalogue in this build
// has it; with `argument`, the text is a format that takes it.
std::string catalogue_says(const char *text, language lang, const char *argument = nullptr) {
  return run_child([=] {
    enter_language(lang);
    bindtextdomain(MYADDR_TEXTDOMAIN, MYADDR_TEST_LOCALEDIR);
    const char *said = dgettext(MYADDR_TEXTDOMAIN, text);
    if (argument) std::printf(said, argument);
    else std::fputs(said, stdout);
  }).out;
}

// What the command should say, all in one language: getopt_long's
// complaint, or that of the argument left over, then the usage line.
std::string complaint(const outcome &getopt, language lang) {
  std::string said = getopt.err;
  if (said.empty()) said = catalogue_says("myaddr: unexpected argument '%s'\n", lang, getopt.out.c_str());
  return said + catalogue_says(usage, lang);
}

struct bad_option_case {
  const char *title;
  std::vector<const char *> args;
};

void PrintTo(const bad_option_case &c, std::ostream *os) { *os << c.title; }

// Every kind of argument the command refuses, each edge of the option
// syntax among them.
const bad_option_case bad_options[] = {
    {"UnknownOption", {"--bogus"}},
    {"UnknownOptionWithArgument", {"--bogus=1"}},
    {"UnknownOptionAfterArgument", {"extra", "--bogus=1"}},
    {"UnknownAfterOption", {"-u", "--uaddrx"}},
    {"ThreeDashes", {"---"}},
    {"ThreeDashesAndName", {"---uaddr"}},
    {"EmptyNameWithArgument", {"--=x"}},
    {"EmptyNameWithEmptyArgument", {"--="}},
    {"EmptyNameWithOptionAsArgument", {"--=uaddr"}},
    {"NonAsciiName", {"--\xc3\xbc"}},
    {"InvalidShortOption", {"-x"}},
    {"InvalidShortOptionAfterValid", {"-ux"}},
    {"InvalidShortOptionBeforeValid", {"-xu"}},
    {"ShortEquals", {"-="}},
    {"ShortDash", {"-u-"}},
    {"OptionWithArgument", {"--uaddr=3"}},
    {"OptionWithEmptyArgument", {"--uaddr="}},
    {"AbbreviationWithArgument", {"--vers=1"}},
    {"ShortestAbbreviationWithArgument", {"--u=x"}},
    {"HelpWithArgument", {"--help=x"}},
    {"FirstOfTwoComplaints", {"--=", "-x"}},
    {"UnexpectedArgument", {"extra"}},
    {"UnexpectedDash", {"-"}},
    {"UnexpectedAfterOptions", {"-u", "--uaddr", "extra", "more"}},
    {"UnexpectedAfterEndOfOptions", {"--", "-u"}},
    {"UnexpectedEndOfOptionsTwice", {"--", "--"}},
};

const auto bad_option_title = [](const testing::TestParamInfo<bad_option_case> &info) {
  return std::string(info.param.title);
};

// A usage error is worded as getopt_long words it, and in English in the C
// locale.
class CommandComplaint : public testing::TestWithParam<bad_option_case> {};

TEST_P(CommandComplaint, SaysWhatGetoptSays) {
  outcome result = run_command(world::host, GetParam().args);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, complaint(getopt_says(GetParam().args, english), english));
}

INSTANTIATE_TEST_SUITE_P(Forms, CommandComplaint, testing::ValuesIn(bad_options), bad_option_title);

// The command as an installed one lies: beside the German catalogue.
#ifndef MYADDR_TEST_COMMAND_TREE
#define MYADDR_TEST_COMMAND_TREE MYADDR_TEST_COMMAND
#endif

// Translated, the complaint and the usage line after it are in one
// language: German, where the C library's messages (libc-l10n) and the
// command's catalogue both have it; English in French, which the C library
// has and the command's catalogue has not.
class CommandBadOption : public testing::TestWithParam<bad_option_case> {};

TEST_P(CommandBadOption, SaysWhatGetoptSaysInOneLanguage) {
  if (access(c_library_german, R_OK) != 0)
    GTEST_SKIP() << "skipped: the C library's German messages (libc-l10n) are not installed";
  const std::vector<const char *> &args = GetParam().args;
  outcome in_english = getopt_says(args, english);

  outcome result = run_command(world::host, args, output::pipe, "de", MYADDR_TEST_COMMAND_TREE);
  std::string german = complaint(getopt_says(args, "de"), "de");
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, german);
  // German throughout: no line of it is the English one.
  std::string english_said = complaint(in_english, english);
  EXPECT_NE(german.substr(0, german.find('\n')), english_said.substr(0, english_said.find('\n')));
  EXPECT_NE(german.substr(german.rfind('\n', german.size() - 2) + 1), usage);

  result = run_command(world::host, args, output::pipe, "fr", MYADDR_TEST_COMMAND_TREE);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, english_said);
  if (in_english.err.empty()) return;
  // (and the C library would have said it in French)
  EXPECT_NE(getopt_says(args, "fr").err, in_english.err);
}

INSTANTIATE_TEST_SUITE_P(Forms, CommandBadOption, testing::ValuesIn(bad_options), bad_option_title);

}  // namespace
