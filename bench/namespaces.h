// SPDX-License-Identifier: MIT
// One network namespace for each list size, built once and entered with
// setns(2) by whoever measures in it.
#ifndef MYADDR_BENCH_NAMESPACES_H
#define MYADDR_BENCH_NAMESPACES_H

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>

#include "world.h"

namespace myaddr_bench {

// A namespace whose list holds `records` entries, only the last of them up
// with an IPv4 address (198.51.100.1); its descriptor, or -1.  The calling
// thread is left in it.
inline int make_namespace(std::size_t records) {
  if (unshare(CLONE_NEWNET) != 0) {
    std::perror("unshare(CLONE_NEWNET) (the benchmark needs root)");
    return -1;
  }
  if (!myaddr_test::ip_batch(myaddr_test::last_qualifies(records))) return -1;
  return open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
}

}  // namespace myaddr_bench

#endif
