// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The body of the table of the command's forms: its rows are in
// command_test.cpp and, those with a request refused through seccomp, in
// command_seccomp_test.cpp.  One of them per program.
#ifndef MYADDR_TESTS_COMMAND_FORMS_H
#define MYADDR_TESTS_COMMAND_FORMS_H

#include "command.h"

namespace {

struct command_case {
  const char *title;
  network where;
  std::vector<const char *> args;
  int status;
  const char *out;
  std::string err;  // with errno, followed by ": ", its description, "\n"
  output to = output::pipe;
  int errno_value = 0;
};

inline void PrintTo(const command_case &c, std::ostream *os) { *os << c.title; }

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

}  // namespace

#endif
