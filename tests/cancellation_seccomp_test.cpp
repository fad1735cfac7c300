// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// A pending cancellation and a request the kernel refuses (through
// seccomp): the call returns or reports first.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <libintl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <myaddr.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "audit_arch.h"
#include "child.h"
#include "deny_ioctl.h"
#include "cancellation.h"
#include "netns_setup.h"

namespace {

using namespace myaddr_test;

// A cancellation pending when myaddr_get begins is acted on after it
// returns (as for get_myaddress in cancellation_test.cpp), and myaddr_get
// closes its socket on every path: with the list refused too, where
// close(2), a cancellation point, follows a failed request.
TEST(Cancellation, PendingCancellationWaitsForMyaddrGetToReturn) {
  for (bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "list refused" : "loopback up");
    outcome result = run_child([refused] {
      enter_netns_with("link set lo up\n");
      if (refused && deny_ioctl(SIOCGIFCONF, EPERM) != 0) _exit(4);
      static sockaddr_in sin;
      static std::atomic<int> returned{-2};
      static std::atomic<bool> passed{false};
      std::size_t before = open_descriptor_count();
      void *ended_with = run_thread(
          [](void *) -> void * {
            std::memset(&sin, 0xA5, sizeof sin);
            pthread_cancel(pthread_self());
            returned = myaddr_get(&sin, 0);
            pthread_testcancel();
            passed = true;
            return nullptr;
          },
          nullptr);
      std::printf("cancelled=%d returned=%d passed=%d leaked=%zu ", ended_with == PTHREAD_CANCELED,
                  returned.load(), passed.load(), open_descriptor_count() - before);
      std::fwrite(&sin, sizeof sin, 1, stdout);
    });
    MYADDR_NEED_NAMESPACE(result);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, std::string("cancelled=1 returned=") + (refused ? "-1" : "1") + " passed=0 leaked=0 " +
                              (refused ? std::string(sizeof(sockaddr_in), '\xA5') : portmapper_of("127.0.0.1")));
  }
}
// A thread with a cancellation pending whose list request fails still
// reports the failure and ends the process with status 1; perror's write
// is a cancellation point.
TEST(Cancellation, PendingCancellationDoesNotSilenceAFailure) {
  outcome result = run_child([] {
    if (deny_ioctl(SIOCGIFCONF, EPERM) != 0) _exit(4);
    run_thread(
        [](void *) -> void * {
          pthread_cancel(pthread_self());
          sockaddr_in sin;
          get_myaddress(&sin);
          std::fputs("returned\n", stdout);
          return nullptr;
        },
        nullptr);
    std::fputs("thread ended\n", stdout);
  });
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, std::string("get_myaddress: ioctl (get interface configuration): ") +
                            std::strerror(EPERM) + "\n");
}

}  // namespace
