// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The network namespaces the tests and the benchmark build: a new one
// entered and its interfaces made by an ip(8) batch script, and the
// scripts' shared parts.  Addresses come from the documentation ranges.
#ifndef MYADDR_TESTS_NETNS_SETUP_H
#define MYADDR_TESTS_NETNS_SETUP_H

#include <arpa/inet.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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

// The n-th (from 0) of the /32 addresses that last_qualifies() puts on a1:
// the three documentation ranges in turn, 198.51.100.1 kept for a2.  As
// many as the largest list of any platform needs (8192 / 32 = 256 records).
inline std::string filler_address(std::size_t n) {
  static const char *const ranges[] = {"192.0.2.", "203.0.113.", "198.51.100."};
  for (std::size_t r = 0; r < 3; ++r) {
    std::size_t first = r == 2 ? 2 : 1, count = 255 - first;
    if (n < count) return ranges[r] + std::to_string(first + n);
    n -= count;
  }
  std::fputs("last_qualifies: more records than the documentation ranges hold\n", stderr);
  std::abort();
}

// `count` of those addresses on a link: loopback, or a1 of a veth pair.
inline std::string fillers_on(const char *link, std::size_t count) {
  std::string script;
  for (std::size_t i = 0; i < count; ++i) script += "addr add " + filler_address(i) + "/32 dev " + link + "\n";
  return script;
}

// a2, one end of a veth pair, with 198.51.100.1 and down; and the same up.
inline const std::string second_link = "link add a2 type veth peer name b2\naddr add 198.51.100.1/24 dev a2\n";
inline const std::string second_link_up = second_link + "link set a2 up\n";

// `records` list entries of which only the last qualifies: a1, down, holds
// all but one of them, and a2, up, the last (198.51.100.1).
inline std::string last_qualifies(std::size_t records) {
  return "link add a1 type veth peer name b1\n" + fillers_on("a1", records - 1) + second_link_up;
}

// In a child of run_child(): moves into a new namespace built by the ip
// batch script (an empty one: nothing made), or ends the child
// (no_namespace where the system allows none, having said why).
inline void enter_netns_with(const std::string &script) {
  if (enter_new_netns() != 0) _exit(no_namespace);
  if (!script.empty() && !ip_batch(script)) {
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
