// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// get_myaddress's failures with the kernel refusing the socket or an
// interface request through a seccomp filter.
#include "case_title.h"
#include "failure.h"
#include "markers.h"

namespace {

INSTANTIATE_TEST_SUITE_P(
    Steps, Failure,
    testing::Values(
        failure_case{"SocketDeniedEnglish", failing::socket_denied, language::english, EACCES,
                     "get_myaddress: socket"},
        failure_case{"ListEnglish", failing::list, language::english, EPERM,
                     "get_myaddress: ioctl (get interface configuration)"},
        failure_case{"FlagsGermanStaysEnglish", failing::flags, language::german, EPERM,
                     "get_myaddress: ioctl"}),
    myaddr_test::case_title{});

// The kernel refuses every flags request with ENODEV, as it answers for an
// interface that went away: loopback's record is skipped, the call returns
// with the record untouched, and errno is as the caller set it.
TEST(KernelErrno, FlagsRefusedWithNoSuchDeviceLeaveErrnoAsItWas) {
  using myaddr_test::errno_marker;
  using myaddr_test::marker;
  outcome result = run_child([] {
    if (enter_new_netns() != 0) _exit(myaddr_test::no_namespace);
    if (set_link_up("lo") != 0) _exit(5);
    if (deny_ioctl(SIOCGIFFLAGS, ENODEV) != 0) _exit(4);
    sockaddr_in sin;
    std::memset(&sin, marker, sizeof sin);
    errno = errno_marker;
    get_myaddress(&sin);
    int after = errno;
    unsigned char port[sizeof sin.sin_port];
    std::memcpy(port, &sin.sin_port, sizeof port);
    std::printf("errno=%d untouched=%d", after, port[0] == marker && port[1] == marker);
  });
  MYADDR_NEED_NAMESPACE(result);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, "errno=" + std::to_string(errno_marker) + " untouched=1");
}

}  // namespace
