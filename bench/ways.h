// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The ways of getting the same answer that the benchmark compares: the
// library's two calls, the floor (the same system calls written inline, with
// nothing else), and the usual alternative, getifaddrs(3).
#ifndef MYADDR_BENCH_WAYS_H
#define MYADDR_BENCH_WAYS_H

#include <ifaddrs.h>
#include <myaddr.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace myaddr_bench {

[[gnu::noinline]] inline void floor_lookup(sockaddr_in *addr) {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  alignas(ifreq) char list[8192];
  ifconf ifc;
  ifc.ifc_len = sizeof list;
  ifc.ifc_buf = list;
  ioctl(fd, SIOCGIFCONF, &ifc);
  constexpr int record = sizeof(ifreq);
  const char *entry = list;
  for (int left = ifc.ifc_len; left >= record; left -= record, entry += record) {
    ifreq copy;
    std::memcpy(&copy, entry, sizeof copy);
    ioctl(fd, SIOCGIFFLAGS, &copy);
    sa_family_t family;
    std::memcpy(&family, entry + offsetof(ifreq, ifr_ifru), sizeof family);
    if ((copy.ifr_flags & IFF_UP) && family == AF_INET) {
      std::memcpy(addr, entry + offsetof(ifreq, ifr_ifru), sizeof *addr);
      addr->sin_port = htons(111);
      break;
    }
  }
  close(fd);
}

[[gnu::noinline]] inline void getifaddrs_lookup(sockaddr_in *addr) {
  ifaddrs *all;
  if (getifaddrs(&all) != 0) return;
  for (ifaddrs *i = all; i; i = i->ifa_next) {
    if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP)) continue;
    std::memcpy(addr, i->ifa_addr, sizeof *addr);
    addr->sin_port = htons(111);
    break;
  }
  freeifaddrs(all);
}

// myaddr_get without flags: the answer get_myaddress gives, returned.
inline void myaddr_get_lookup(sockaddr_in *addr) { (void)myaddr_get(addr, 0); }

struct way {
  const char *name;
  void (*lookup)(sockaddr_in *);
};
inline const way ways[] = {{"get_myaddress", get_myaddress},
                           {"floor", floor_lookup},
                           {"getifaddrs", getifaddrs_lookup},
                           {"myaddr_get", myaddr_get_lookup}};

}  // namespace myaddr_bench

#endif
