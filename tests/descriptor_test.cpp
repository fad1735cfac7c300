// SPDX-License-Identifier: MIT
// A caller whose standard input is closed: the kernel hands the lookup's
// socket out as descriptor 0, which is as good as any other.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <myaddr.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "child.h"
#include "world.h"

namespace {

using myaddr_test::outcome;
using myaddr_test::portmapper_of;
using myaddr_test::run_child;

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
