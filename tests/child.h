// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// Runs a piece of a test in a forked child and collects what it printed and
// how it ended, so that tests can check exact messages and exit statuses.
#ifndef MYADDR_TESTS_CHILD_H
#define MYADDR_TESTS_CHILD_H

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace myaddr_test {

struct outcome {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string out;
  std::string err;
};

// The status a child uses to say it could not make a network namespace
// (having said why on its standard error).
inline constexpr int no_namespace = 77;

template <class Body>
outcome run_child(Body body) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) std::abort();
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) std::abort();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    close(out[0]), close(out[1]), close(err[0]), close(err[1]);
    body();
    std::fflush(nullptr);
    _exit(0);
  }
  close(out[1]), close(err[1]);

  outcome result;
  pollfd fds[] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string *into[] = {&result.out, &result.err};
  for (int open = 2; open > 0;) {
    if (poll(fds, 2, -1) < 0) std::abort();
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char chunk[4096];
      ssize_t n = read(fds[i].fd, chunk, sizeof chunk);
      if (n > 0) {
        into[i]->append(chunk, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status;
  waitpid(pid, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// Why a child that ended with no_namespace had none: the last line it
// printed (enter_new_netns() says why), or a plain word if it said nothing.
inline std::string namespace_refusal(const outcome &result) {
  std::string err = result.err;
  while (!err.empty() && err.back() == '\n') err.pop_back();
  std::size_t start = err.rfind('\n');
  err = start == std::string::npos ? err : err.substr(start + 1);
  return err.empty() ? "cannot create a network namespace" : err;
}

}  // namespace myaddr_test

// For tests that need a network namespace of their own: skip, saying why,
// where the system allows none, unless MYADDR_REQUIRE_NETNS says the run
// must not skip them.
#define MYADDR_NEED_NAMESPACE(result)                                                        \
  do {                                                                                       \
    if ((result).status != myaddr_test::no_namespace) break;                                 \
    if (std::getenv("MYADDR_REQUIRE_NETNS")) FAIL() << myaddr_test::namespace_refusal(result); \
    GTEST_SKIP() << myaddr_test::namespace_refusal(result);                                  \
  } while (0)

#endif
