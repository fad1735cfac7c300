// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The command run in a child process, in a world (the host, a network
// namespace, a request refused through seccomp), to an output and in a
// language; and what getopt_long and the build's catalogue say, to hold its
// complaints to.  For the command's test programs.
#ifndef MYADDR_TESTS_COMMAND_H
#define MYADDR_TESTS_COMMAND_H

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
#include <optional>
#include <string>
#include <vector>

#include "child.h"
#include "deny_ioctl.h"
#include "netns.h"
#include "netns_setup.h"
#include "options.h"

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
inline const char *command_under_test() {
  const char *other = std::getenv("MYADDR_TEST_COMMAND");
  return other && *other ? other : MYADDR_TEST_COMMAND;
}

// The description of err by the C library the command runs on, as it says
// it in the C locale: this program's own, or, for another build's command,
// what MYADDR_TEST_LIBC_SAYS (that build's C caller, tests/c_caller.c)
// prints.
inline std::string description(int err) {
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

// A network the command runs in: the host's, or a new namespace that an ip
// batch script builds (an empty one makes nothing), and the request the
// kernel refuses there, if any.  Each is a row of `world`, by its name.
struct network {
  const char *name;
  std::optional<std::string> script;  // none: the host's network
  int (*refuse)();                    // nonzero where it could not
};

namespace world {
inline const std::string lo_up = "link set lo up\n";
inline const network host{"host", std::nullopt, nullptr};
inline const network fresh_namespace{"fresh_namespace", "", nullptr};
inline const network loopback_up{"loopback_up", lo_up, nullptr};
inline const network list_denied{"list_denied", std::nullopt, [] { return deny_ioctl(SIOCGIFCONF, EPERM); }};
inline const network socket_denied{"socket_denied", std::nullopt, [] { return deny_socket(EPERM); }};
// loopback up, and the kernel refuses its flags
inline const network flags_denied{"flags_denied", lo_up, [] { return deny_ioctl(SIOCGIFFLAGS, EPERM); }};
// loopback, then 198.51.100.1 on a2, up
inline const network second_up{"second_up", lo_up + myaddr_test::second_link_up, nullptr};
// loopback down with more addresses than the list holds, then a2 up
inline const network cut_off{"cut_off", myaddr_test::fillers_on("lo", 8192 / sizeof(ifreq) + 1) +
                                            myaddr_test::second_link_up, nullptr};
}  // namespace world

// Where the command's standard output goes: the pipe that run_child reads;
// /dev/full, where the flush fails; a terminal that has hung up, where
// the stream is line-buffered and the print's own write fails (EIO); or a
// pipe whose reading end is closed (SIGPIPE, or EPIPE where it is ignored).
enum class output { pipe, full, hung_up_terminal, closed_pipe };

inline bool redirect_stdout(output to) {
  int fd = -1;
  if (to == output::pipe) return true;
  if (to == output::full) fd = open("/dev/full", O_WRONLY);
  int ends[2];
  if (to == output::closed_pipe && pipe(ends) == 0 && close(ends[0]) == 0) fd = ends[1];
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
inline outcome run_command(const network &w, std::vector<const char *> args, output to = output::pipe,
                    const char *language = nullptr, const char *program = command_under_test()) {
  return run_child([&] {
    if (w.script) myaddr_test::enter_netns_with(*w.script);
    if (w.refuse && w.refuse() != 0) {
      std::fprintf(stderr, "%s: the refusal could not be set up\n", w.name);
      _exit(125);
    }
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

using myaddr_cli::usage;

// A language to run the command in: its LANGUAGE under the tests' UTF-8
// locale, or nullptr for the C locale.
using language = const char *;
constexpr language english = nullptr;

inline void enter_language(language lang) {
  if (lang == english) {
    setenv("LC_ALL", "C", 1);  // for a C library's program started from here too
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
// output the first argument it leaves over (the command's to refuse).  The
// getopt_long of the C library the command runs on: this program's own,
// or, for another build's command, MYADDR_TEST_LIBC_SAYS's (musl words its
// complaints its own way).
inline outcome getopt_says(std::vector<const char *> args, language lang) {
  const char *says = std::getenv("MYADDR_TEST_LIBC_SAYS");
  if (says && *says) {
    std::vector<std::string> longs;
    for (const myaddr_cli::row &o : myaddr_cli::table)
      longs.push_back(std::to_string(o.has_arg) + o.letter + o.name);
    return run_child([&] {
      enter_language(lang);
      std::vector<const char *> argv = {says, "getopt", myaddr_cli::short_options.data()};
      for (const std::string &o : longs) argv.push_back(o.c_str());
      argv.push_back("--");
      argv.insert(argv.end(), args.begin(), args.end());
      argv.push_back(nullptr);
      execv(says, const_cast<char *const *>(argv.data()));
      _exit(126);
    });
  }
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
inline std::string catalogue_says(const char *text, language lang, const char *argument = nullptr) {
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
inline std::string complaint(const outcome &getopt, language lang) {
  std::string said = getopt.err;
  if (said.empty()) said = catalogue_says("myaddr: unexpected argument '%s'\n", lang, getopt.out.c_str());
  return said + catalogue_says(usage, lang);
}

struct bad_option_case {
  const char *title;
  std::vector<const char *> args;
};

inline void PrintTo(const bad_option_case &c, std::ostream *os) { *os << c.title; }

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

// The command as an installed one lies: beside the German catalogue.
#ifndef MYADDR_TEST_COMMAND_TREE
#define MYADDR_TEST_COMMAND_TREE MYADDR_TEST_COMMAND
#endif

}  // namespace

#endif
