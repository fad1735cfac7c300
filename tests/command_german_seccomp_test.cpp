// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The myaddr command in German with the kernel refusing a request through
// seccomp: the library's failure described in German.
#include "case_title.h"
#include "command_german.h"

namespace {

INSTANTIATE_TEST_SUITE_P(
    Failures, CommandInGerman,
    testing::Values(
        german_case{"SocketDenied", world::socket_denied, output::pipe, "get_myaddress: socket", EPERM},
        german_case{"FlagsDenied", world::flags_denied, output::pipe, "get_myaddress: ioctl", EPERM}),
    myaddr_test::case_title{});

}  // namespace
