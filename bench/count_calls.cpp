// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// myaddr_count_calls WAY RECORDS CALLS: gets the address CALLS times, one of
// the benchmark's ways, in a namespace whose list holds RECORDS
// entries with only the last qualifying; for counting instructions under
// callgrind.
#include <cstdlib>
#include <cstring>

#include "namespaces.h"
#include "ways.h"

int main(int argc, char **argv) {
  const myaddr_bench::way *way = nullptr;
  for (const auto &w : myaddr_bench::ways)
    if (argc == 4 && std::strcmp(argv[1], w.name) == 0) way = &w;
  if (!way) {
    std::fputs("usage: myaddr_count_calls get_myaddress|floor|getifaddrs|myaddr_get RECORDS CALLS\n", stderr);
    return 2;
  }
  if (myaddr_bench::make_namespace(std::strtoul(argv[2], nullptr, 10)) < 0) return 77;
  sockaddr_in sin{};
  for (long i = std::strtol(argv[3], nullptr, 10); i > 0; --i) way->lookup(&sin);
  return sin.sin_port == htons(111) ? 0 : 1;
}
