// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The lookup's socket: the one the platform calls a datagram socket, and a
// caller whose standard input is closed, where the kernel hands it out as
// descriptor 0, which is as good as any other.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <myaddr.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "child.h"
#include "world.h"

namespace {
int asked_domain = -1, asked_type = -1;
}

// What the library asks of socket(2), seen by taking the C library's name
// in this program; the kernel makes the socket all the same.
extern "C" int socket(int domain, int type, int protocol) {
  asked_domain = domain;
  asked_type = type;
  return static_cast<int>(syscall(SYS_socket, domain, type, protocol));
}

namespace {

using myaddr_test::outcome;
using myaddr_test::portmapper_of;
using myaddr_test::run_child;

// SOCK_DGRAM is 1 on MIPS, where 2 is SOCK_STREAM: the interface requests
// would work on a stream socket too, so only the type asked for shows it.
TEST(Socket, IsThePlatformsIpv4DatagramSocket) {
  outcome result = run_child([] {
    myaddr_test::enter_world("link set lo up\n");
    sockaddr_in sin;
    asked_domain = asked_type = -1;
    get_myaddress(&sin);
    std::printf("domain=%d type=%d", asked_domain, asked_type & ~(SOCK_CLOEXEC | SOCK_NONBLOCK));
  });
  MYADDR_NEED_NAMESPACE(result);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "domain=" + std::to_string(AF_INET) + " type=" + std::to_string(SOCK_DGRAM));
}

TEST(StandardInputClosed, SocketAsDescriptorZeroIsUsedAndClosed) {
  outcome result = run_child([] {
    myaddr_test::enter_world("link set lo up\n");
    close(STDIN_FILENO);
    if (fcntl(STDIN_FILENO, F_GETFD) != -1 || errno != EBADF)
      std::fputs("descriptor 0 still open before the call\n", stderr);
    sockaddr_in sin;
    std::memset(&sin, 0xA5, sizeof sin);
    get_myaddress(&sin);
    if (fcntl(STDIN_FILENO, F_GETFD) != -1 || errno != EBADF)
      std::fputs("descriptor 0 left open by the call\n", stderr);
    std::fwrite(&sin, sizeof sin, 1, stdout);
  });
  MYADDR_NEED_NAMESPACE(result);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, portmapper_of("127.0.0.1"));
}

}  // namespace
