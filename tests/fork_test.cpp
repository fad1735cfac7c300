// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// A call in the child of a busy multithreaded fork gets the address.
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
#include "netns_setup.h"

namespace {

using namespace myaddr_test;

// ---------------------------------------------------------------------------
// fork

// Whether the child ended with status 0 within the time; a child still
// running then is killed.
enum class ended { zero, otherwise, hung };
ended wait_bounded(pid_t pid, std::chrono::milliseconds limit) {
  auto until = std::chrono::steady_clock::now() + limit;
  int status;
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return ended::otherwise;
    if (std::chrono::steady_clock::now() > until) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return ended::hung;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ended::zero : ended::otherwise;
}

// Threads that hold the allocator's, the standard streams' and the message
// catalogues' locks most of the time, so that a fork catches them held; the
// child of such a fork may only do what is async-signal-safe.  (glibc's fork
// makes the allocator and stdio usable in the child; the catalogues' lock it
// leaves held, so a lookup that bound or looked up a message would hang.)
// A call that takes such a lock hangs within the first fork or two, natively
// and under an emulator: forty forks are many times that.
TEST(Fork, ChildOfABusyMultithreadedProcessGetsTheAddress) {
  constexpr int forks = 40;
  outcome result = run_child([] {
    enter_netns_with("link set lo up\n");
    const std::string expected = portmapper_of("127.0.0.1");
    int report = dup(STDOUT_FILENO);
    int null = open("/dev/null", O_WRONLY);
    if (report < 0 || null < 0) _exit(3);
    // The busy threads' output, and anything a child wrongly writes, goes
    // nowhere; the result goes to the saved descriptor.
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);

    std::atomic<bool> stop{false};
    std::vector<std::thread> busy;
    for (int t = 0; t < 2; ++t)
      busy.emplace_back([&, t] {
        std::minstd_rand draw(static_cast<unsigned>(t) + 1);
        while (!stop) {
          void *block = std::malloc(draw() % 4096 + 1);
          *static_cast<volatile char *>(block) = 1;
          std::free(block);
        }
      });
    for (FILE *stream : {stdout, stderr, stderr})
      busy.emplace_back([&, stream] {
        while (!stop) std::fprintf(stream, "%s %d\n", "busy", 42);
      });
    for (int t = 0; t < 2; ++t)
      busy.emplace_back([&] {
        while (!stop) (void)dcgettext("myaddr-test", "busy", LC_MESSAGES);
      });

    int hung = 0, wrong = 0, done = 0;
    for (; done < forks && hung == 0; ++done) {
      pid_t pid = fork();
      if (pid < 0) _exit(4);
      if (pid == 0) {
        sockaddr_in sin, got;
        std::memset(&sin, 0xA5, sizeof sin);
        std::memset(&got, 0xA5, sizeof got);
        get_myaddress(&sin);
        bool both = myaddr_get(&got, 0) == 1 && std::memcmp(&got, expected.data(), sizeof got) == 0;
        _exit(std::memcmp(&sin, expected.data(), sizeof sin) == 0 && both ? 0 : 1);
      }
      switch (wait_bounded(pid, std::chrono::seconds(5))) {
        case ended::zero: break;
        case ended::otherwise: ++wrong; break;
        case ended::hung: ++hung; break;
      }
    }
    stop = true;
    for (std::thread &t : busy) t.join();
    dprintf(report, "forks=%d hung=%d wrong=%d", done, hung, wrong);
  });
  MYADDR_NEED_NAMESPACE(result);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "forks=" + std::to_string(forks) + " hung=0 wrong=0");
}

}  // namespace
