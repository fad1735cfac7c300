// Interface lists built in the current network namespace with ip(8), for the
// tests and the benchmark.  Addresses come from the documentation ranges.
#ifndef MYADDR_TESTS_WORLD_H
#define MYADDR_TESTS_WORLD_H

#include <cstdio>
#include <string>

namespace myaddr_test {

// Runs an ip batch script; false if any line of it failed.
inline bool ip_batch(const std::string &script) {
  FILE *ip = popen(MYADDR_TEST_IP " -batch -", "w");
  if (!ip) return false;
  bool written = std::fputs(script.c_str(), ip) >= 0;
  return pclose(ip) == 0 && written;
}

// `records` list entries of which only the last qualifies: a1, down, holds
// all but one of them, and a2, up, the last (198.51.100.1).
inline std::string last_qualifies(std::size_t records) {
  std::string script = "link add a1 type veth peer name b1\nlink add a2 type veth peer name b2\n";
  for (std::size_t i = 1; i < records; ++i)
    script += "addr add 192.0.2." + std::to_string(i) + "/32 dev a1\n";
  return script + "addr add 198.51.100.1/24 dev a2\nlink set a2 up\n";
}

}  // namespace myaddr_test

#endif
