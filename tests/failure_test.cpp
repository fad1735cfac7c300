// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// get_myaddress's failure to make its socket, the descriptor limit used
// up: its message, and an exit that runs the handlers and flushes.
#include "case_title.h"
#include "failure.h"

namespace {

INSTANTIATE_TEST_SUITE_P(
    Steps, Failure,
    testing::Values(
        failure_case{"SocketEnglish", failing::socket, language::english, EMFILE,
                     "get_myaddress: socket"},
        failure_case{"SocketGermanStaysEnglish", failing::socket, language::german, EMFILE,
                     "get_myaddress: socket"}),
    myaddr_test::case_title{});

TEST(FailureExit, RunsExitHandlersAndFlushesStreams) {
  outcome result = run_child([] {
    std::setlocale(LC_ALL, "C");
    static char buffer[BUFSIZ];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    std::fputs("buffered before the call\n", stdout);
    std::atexit([] { std::fputs("exit handler ran\n", stdout); });
    use_up_descriptors();
    sockaddr_in sin;
    get_myaddress(&sin);
  });
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "buffered before the call\nexit handler ran\n");
  EXPECT_EQ(result.err, std::string("get_myaddress: socket: ") + std::strerror(EMFILE) + "\n");
}

}  // namespace
