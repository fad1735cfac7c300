// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The main of every GoogleTest program here: GoogleTest's own, with the
// cases this build leaves out (tests/left-out.txt, MYADDR_LEFT_OUT_FILTER)
// filtered out ahead of the command line, so that they are neither listed,
// and so never registered with CTest, nor run.  A --gtest_filter on the
// command line (CTest gives one per case) replaces it.
#include <gtest/gtest.h>

#include <vector>

int main(int argc, char **argv) {
  static char left_out[] = "--gtest_filter=" MYADDR_LEFT_OUT_FILTER;
  std::vector<char *> args(argv, argv + argc);
  if (sizeof MYADDR_LEFT_OUT_FILTER > 1) args.insert(args.begin() + 1, left_out);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  testing::InitGoogleTest(&count, args.data());
  return RUN_ALL_TESTS();
}
