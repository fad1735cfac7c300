// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// myaddr_get with the kernel refusing a step through seccomp: an unknown
// flag refused before any system call (strict mode), and the interface
// requests refused.
#include "case_title.h"
#include "get.h"

namespace {

// No system call at all before an unknown flag is refused: in seccomp's
// strict mode, which allows read, write and exit alone, any other ends the
// process.
TEST(GetUnknownFlag, RefusedBeforeAnySystemCall) {
  outcome result = run_child([] {
    sockaddr_in sin;
    std::memset(&sin, 0xA5, sizeof sin);
    std::fflush(nullptr);
    if (prctl(PR_SET_SECCOMP, SECCOMP_MODE_STRICT) != 0) _exit(4);
    errno = 0;
    int returned = myaddr_get(&sin, ~0u);
    char line[] = {static_cast<char>('0' + (returned == -1)), static_cast<char>('0' + (errno == EINVAL)),
                   static_cast<char>('0' + (sin.sin_port == 0xA5A5))};
    bool written = write(STDOUT_FILENO, line, sizeof line) == sizeof line;
    syscall(SYS_exit, written ? 0 : 5);
  });
  ASSERT_EQ(result.status, 0) << "a system call was made (status " << result.status << ")";
  EXPECT_EQ(result.out, "111");
}

INSTANTIATE_TEST_SUITE_P(
    Steps, GetFailure,
    testing::Values(failure_case{"ListRefused", refused::list, -1, EPERM},
                    failure_case{"FlagsRefused", refused::flags, -1, EACCES},
                    failure_case{"FlagsRefusedAsVanished", refused::flags_vanished, 0, errno_marker}),
    myaddr_test::case_title{});

}  // namespace
