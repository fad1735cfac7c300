// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// myaddr_host addresses|links N COMMAND...: runs COMMAND in a new network
// namespace holding the benchmark's host of that size (loopback first and
// up; N addresses on a down link, or N veth pairs each end up with an
// address), checked to hold what was asked.  The namespace goes with the
// command.  Exits 77 without the privilege for it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "namespaces.h"

int main(int argc, char **argv) {
  using myaddr_bench::axis;
  char *end = nullptr;
  unsigned long n = argc > 3 ? std::strtoul(argv[2], &end, 10) : 0;
  bool addresses = argc > 3 && std::strcmp(argv[1], "addresses") == 0;
  if (argc <= 3 || (!addresses && std::strcmp(argv[1], "links") != 0) || end == argv[2] || *end) {
    std::fputs("usage: myaddr_host addresses|links N COMMAND...\n", stderr);
    return 2;
  }
  int fd = myaddr_bench::make_host(addresses ? axis::addresses : axis::links, n);
  if (fd < 0) return 77;
  close(fd);
  execvp(argv[3], argv + 3);
  std::perror(argv[3]);
  return 127;
}
