// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The body of the table of the command's failures described in German:
// its rows are in command_german_test.cpp and, those with a request refused
// through seccomp, in command_german_seccomp_test.cpp.  One of them per
// program.
#ifndef MYADDR_TESTS_COMMAND_GERMAN_H
#define MYADDR_TESTS_COMMAND_GERMAN_H

#include "command.h"

namespace {

// The C library's own German catalogue, which Debian ships in libc-l10n.
constexpr const char *c_library_german = "/usr/share/locale/de/LC_MESSAGES/libc.mo";

// What the C library says of err in German.
inline std::string german_description(int err) {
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
  network where;
  output to;
  const char *message;  // before the error's description
  int err;
};

inline void PrintTo(const german_case &c, std::ostream *os) { *os << c.title; }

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

}  // namespace

#endif
