// SPDX-License-Identifier: MIT
// Interface lists built in the current network namespace with ip(8), for the
// tests and the benchmark.  Addresses come from the documentation ranges.
#ifndef MYADDR_TESTS_WORLD_H
#define MYADDR_TESTS_WORLD_H

#include <arpa/inet.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "child.h"
#include "netns.h"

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

// In a child of run_child(): moves into a new namespace built by the ip
// batch script, or ends the child (no_namespace without the privilege).
inline void enter_world(const std::string &script) {
  if (enter_new_netns() != 0) _exit(no_namespace);
  if (!ip_batch(script)) {
    std::fputs("namespace setup failed\n", stderr);
    _exit(2);
  }
}

// The bytes get_myaddress writes for an interface listed with this address.
inline std::string portmapper_of(const char *ipv4) {
  sockaddr_in sin;
  std::memset(&sin, 0, sizeof sin);
  sin.sin_family = AF_INET;
  inet_pton(AF_INET, ipv4, &sin.sin_addr);
  std::string bytes(reinterpret_cast<const char *>(&sin), sizeof sin);
  bytes[2] = '\x00';
  bytes[3] = '\x6F';
  return bytes;
}

}  // namespace myaddr_test

#endif
