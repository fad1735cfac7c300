// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// get_myaddress's message for a refused list request in German, from the
// build's catalogue under the tests' copy of the compiled C.UTF-8 locale.
#include "case_title.h"
#include "failure.h"

namespace {

INSTANTIATE_TEST_SUITE_P(
    Steps, Failure,
    testing::Values(
        failure_case{"ListGerman", failing::list, language::german, EPERM,
                     "get_myaddress: ioctl (Schnittstellenkonfiguration abfragen)"}),
    myaddr_test::case_title{});

}  // namespace
