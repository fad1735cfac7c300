// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The lookup's socket: the one the platform calls a datagram socket,
// opened close-on-exec so that no program another thread starts receives
// it, and a caller whose standard input is closed, where the kernel hands it
// out as descriptor 0, which is as good as any other.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <myaddr.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "child.h"
#include "netns_setup.h"

namespace {
int asked_domain = -1, asked_type = -1, asked_protocol = -1;
}

// What the library asks of socket(2), seen by taking the C library's name
// in this program; the kernel makes the socket all the same.
extern "C" int socket(int domain, int type, int protocol) {
  asked_domain = domain;
  asked_type = type;
  asked_protocol = protocol;
  return static_cast<int>(syscall(SYS_socket, domain, type, protocol));
}

namespace {

using myaddr_test::outcome;
using myaddr_test::portmapper_of;
using myaddr_test::run_child;

// SOCK_DGRAM is 1 on MIPS, where 2 is SOCK_STREAM: the interface requests
// would work on a stream socket too, so only the type asked for shows it.
// SOCK_CLOEXEC differs between architectures too (O_CLOEXEC).
TEST(Socket, IsThePlatformsIpv4DatagramSocketClosedOnExec) {
  outcome result = run_child([] {
    myaddr_test::enter_netns_with("link set lo up\n");
    sockaddr_in sin;
    asked_domain = asked_type = asked_protocol = -1;
    get_myaddress(&sin);
    std::printf("domain=%d type=%d protocol=%d", asked_domain, asked_type, asked_protocol);
  });
  MYADDR_NEED_NAMESPACE(result);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "domain=" + std::to_string(AF_INET) + " type=" + std::to_string(SOCK_DGRAM | SOCK_CLOEXEC) +
                            " protocol=0");
}

// The program each child runs: the host's shell, which runs under an
// emulator's cross stages too, and prints each socket among the
// descriptors it was started with.
const char *const socket_lister[] = {
    "/bin/sh", "-c", "for f in /proc/self/fd/*; do if [ -S \"$f\" ]; then echo \"$f\"; fi; done", nullptr};

enum class start { spawn, fork_exec };

// Starts the lister as `how` says, its output into a pipe of its own; what
// it printed, or "(failed)".
std::string started_child_reports(start how) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return "(failed)";
  pid_t pid = -1;
  char *const *argv = const_cast<char *const *>(socket_lister);
  if (how == start::spawn) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    if (posix_spawn(&pid, socket_lister[0], &actions, nullptr, argv, environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
  } else {
    pid = fork();
    if (pid == 0) {
      dup2(out[1], STDOUT_FILENO);
      execve(socket_lister[0], argv, environ);
      _exit(127);
    }
  }
  close(out[1]);
  std::string printed;
  char chunk[256];
  for (ssize_t n; (n = read(out[0], chunk, sizeof chunk)) > 0;) printed.append(chunk, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "(failed)";
  return printed;
}

// Two threads call in a loop, as a program's workers may, while the main
// thread starts programs: none of them may receive the call's socket.  In
// the host's own namespace: the answer does not matter, only the socket.
// A socket opened without SOCK_CLOEXEC reaches most children, and one
// marked close-on-exec only after it is opened about half of them: fifty
// children never all miss it.
TEST(Socket, NoStartedProgramReceivesIt) {
  constexpr int children = 50;
  for (start how : {start::spawn, start::fork_exec}) {
    SCOPED_TRACE(how == start::spawn ? "posix_spawn" : "fork and execve");
    outcome result = run_child([how] {
      std::atomic<bool> stop{false};
      std::atomic<long> calls{0};
      std::vector<std::thread> callers;
      for (int t = 0; t < 2; ++t)
        callers.emplace_back([&] {
          while (!stop) {
            sockaddr_in sin;
            get_myaddress(&sin);
            ++calls;
          }
        });
      while (calls == 0) std::this_thread::yield();
      int received = 0, failed = 0;
      for (int i = 0; i < children; ++i) {
        std::string printed = started_child_reports(how);
        if (printed == "(failed)") ++failed;
        else if (!printed.empty()) ++received;
      }
      stop = true;
      for (std::thread &t : callers) t.join();
      std::printf("received=%d failed=%d", received, failed);
      std::fprintf(stderr, "%ld calls while %d children started\n", calls.load(), children);
    });
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "received=0 failed=0") << result.err;
  }
}

TEST(StandardInputClosed, SocketAsDescriptorZeroIsUsedAndClosed) {
  outcome result = run_child([] {
    myaddr_test::enter_netns_with("link set lo up\n");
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
