// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// GoogleTest's name for each case of a table: the case's own title, so
// that a case keeps its name whichever row it is in.
#ifndef MYADDR_TESTS_CASE_TITLE_H
#define MYADDR_TESTS_CASE_TITLE_H

#include <gtest/gtest.h>

#include <string>

namespace myaddr_test {

struct case_title {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case> &info) const {
    return std::string(info.param.title);
  }
};

}  // namespace myaddr_test

#endif
