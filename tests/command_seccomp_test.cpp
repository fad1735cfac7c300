// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The myaddr command with the kernel refusing a request through seccomp:
// the library's message, and exit status 1.
#include "case_title.h"
#include "command_forms.h"

namespace {

INSTANTIATE_TEST_SUITE_P(
    Forms, Command,
    testing::Values(
        command_case{"LibraryFailure", world::list_denied, {}, 1, "",
                     "get_myaddress: ioctl (get interface configuration)", output::pipe, EPERM},
        command_case{"NoLoopbackSocketDenied", world::socket_denied, {"-n"}, 1, "", "get_myaddress: socket",
                     output::pipe, EPERM},
        command_case{"NoLoopbackListDenied", world::list_denied, {"-n"}, 1, "",
                     "get_myaddress: ioctl (get interface configuration)", output::pipe, EPERM},
        command_case{"NoLoopbackFlagsDenied", world::flags_denied, {"-n"}, 1, "", "get_myaddress: ioctl",
                     output::pipe, EPERM}),
    myaddr_test::case_title{});

}  // namespace
