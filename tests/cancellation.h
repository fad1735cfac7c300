// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// Helpers of the cancellation tests (cancellation_test.cpp and, with a
// request refused through seccomp, cancellation_seccomp_test.cpp).
#ifndef MYADDR_TESTS_CANCELLATION_H
#define MYADDR_TESTS_CANCELLATION_H

#include <dirent.h>
#include <pthread.h>

#include <cstddef>
#include <cstdlib>

namespace myaddr_test {

inline std::size_t open_descriptor_count() {
  DIR *dir = opendir("/proc/self/fd");
  if (!dir) return 0;
  std::size_t count = 0;
  while (dirent *e = readdir(dir))
    if (e->d_name[0] != '.') ++count;
  closedir(dir);
  return count - 1;  // the directory's own
}

// Starts a thread running body(arg) and returns what it ended with.
inline void *run_thread(void *(*body)(void *), void *arg) {
  pthread_t thread;
  if (pthread_create(&thread, nullptr, body, arg) != 0) std::abort();
  void *ended_with;
  pthread_join(thread, &ended_with);
  return ended_with;
}

}  // namespace myaddr_test

#endif
