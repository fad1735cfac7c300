// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// Network namespaces for the benchmark, built once and entered with setns(2)
// by whoever measures in them: lists of N records of which only the last
// qualifies, and hosts of a given size whose first record qualifies.
#ifndef MYADDR_BENCH_NAMESPACES_H
#define MYADDR_BENCH_NAMESPACES_H

#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "netns.h"
#include "netns_setup.h"

namespace myaddr_bench {

// A new namespace for the calling thread, which stays in it; false (with a
// message) where the system allows none.  An ordinary user's first one is
// made inside a user namespace whose root the user becomes (before any
// thread starts), and the later ones inside that same user namespace.
inline bool enter_new_namespace() { return enter_new_netns() == 0; }

inline int this_namespace() { return open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC); }

// A namespace whose list holds `records` entries, only the last of them up
// with an IPv4 address (198.51.100.1); its descriptor, or -1.  The calling
// thread is left in it.
inline int make_namespace(std::size_t records) {
  if (!enter_new_namespace() || !myaddr_test::ip_batch(myaddr_test::last_qualifies(records))) return -1;
  return this_namespace();
}

// The hosts grow along one of two axes, loopback listed first and up (so
// that the first record qualifies) in both:
//   addresses: N /32 addresses on one end of a veth pair that is down, as a
//              Kubernetes node in IPVS mode keeps its service addresses;
//   links:     N veth pairs, both ends up with one /32 address each, as a
//              node keeps a pair per pod.
enum class axis { addresses, links };
inline const char *axis_name(axis a) { return a == axis::addresses ? "addresses" : "links"; }

// The n-th (from 0) filler address: 127.1.0.0 upwards, far more than the
// documentation ranges hold and never loopback's own 127.0.0.1.
inline std::string host_address(std::size_t n) {
  return "127." + std::to_string(1 + n / 65536) + "." + std::to_string(n / 256 % 256) + "." +
         std::to_string(n % 256);
}

inline std::string host_script(axis a, std::size_t n) {
  std::string script = "link set lo up\n";
  if (a == axis::addresses) {
    script += "link add d0 type veth peer name d1\n";
    for (std::size_t i = 0; i < n; ++i) script += "addr add " + host_address(i) + "/32 dev d0\n";
    return script;
  }
  for (std::size_t i = 0; i < n; ++i) {
    std::string pair[] = {"a" + std::to_string(i), "b" + std::to_string(i)};
    script += "link add " + pair[0] + " type veth peer name " + pair[1] + "\n";
    for (std::size_t end = 0; end < 2; ++end)
      script += "addr add " + host_address(2 * i + end) + "/32 dev " + pair[end] + "\nlink set " + pair[end] +
                " up\n";
  }
  return script;
}

// What a host holds, counted through getifaddrs.
struct census {
  std::size_t links = 0, links_up = 0, ipv4 = 0, ipv4_up = 0;
  bool operator==(const census &) const = default;
};

inline census expected_census(axis a, std::size_t n) {
  if (a == axis::addresses) return {3, 1, 1 + n, 1};
  return {1 + 2 * n, 1 + 2 * n, 1 + 2 * n, 1 + 2 * n};
}

inline bool take_census(census &c) {
  ifaddrs *all;
  if (getifaddrs(&all) != 0) return false;
  for (ifaddrs *i = all; i; i = i->ifa_next) {
    if (!i->ifa_addr) continue;
    bool up = i->ifa_flags & IFF_UP;
    if (i->ifa_addr->sa_family == AF_PACKET) {
      ++c.links;
      c.links_up += up;
    } else if (i->ifa_addr->sa_family == AF_INET) {
      ++c.ipv4;
      c.ipv4_up += up;
    }
  }
  freeifaddrs(all);
  return true;
}

// IPv6 off before any link exists: no link-local addresses and no
// duplicate address detection sent between the ends of a pair.  A kernel
// without IPv6 has no such switch, and needs none.
inline void without_ipv6() {
  for (const char *which : {"all", "default"}) {
    std::string path = std::string("/proc/sys/net/ipv6/conf/") + which + "/disable_ipv6";
    if (FILE *f = std::fopen(path.c_str(), "w")) {
      std::fputs("1\n", f);
      std::fclose(f);
    }
  }
}

// A namespace holding the host (a, n), checked to hold what was asked; its
// descriptor, or -1 with a message.  The calling thread is left in it.
inline int make_host(axis a, std::size_t n) {
  if (!enter_new_namespace()) return -1;
  without_ipv6();
  if (!myaddr_test::ip_batch(host_script(a, n))) return -1;
  census held;
  if (!take_census(held) || !(held == expected_census(a, n))) {
    census want = expected_census(a, n);
    std::fprintf(stderr,
                 "%s/%zu: the namespace holds %zu links (%zu up) and %zu IPv4 addresses (%zu up), "
                 "not %zu (%zu) and %zu (%zu)\n",
                 axis_name(a), n, held.links, held.links_up, held.ipv4, held.ipv4_up, want.links, want.links_up,
                 want.ipv4, want.ipv4_up);
    return -1;
  }
  return this_namespace();
}

}  // namespace myaddr_bench

#endif
