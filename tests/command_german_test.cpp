// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The myaddr command in German, under the tests' copy of the compiled
// C.UTF-8 locale: a write error described in German, and its complaints
// about arguments in one language throughout.
#include "case_title.h"
#include "command_german.h"

namespace {

INSTANTIATE_TEST_SUITE_P(
    Failures, CommandInGerman,
    testing::Values(
        german_case{"WriteError", world::loopback_up, output::full, "myaddr: write error", ENOSPC}),
    myaddr_test::case_title{});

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
