/* SPDX-License-Identifier: MIT */
/* SPDX-FileCopyrightText: 2026 The myaddr developers */
/* Private network namespaces for tests; C, so that C callers can use it. */
#ifndef MYADDR_TESTS_NETNS_H
#define MYADDR_TESTS_NETNS_H

#include <net/if.h>
#include <sched.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

/* Moves the calling thread into a new network namespace: nothing but a
 * loopback that is down and has no address. */
static inline int enter_new_netns(void) { return unshare(CLONE_NEWNET); }

static inline int set_link_up(const char *name) {
  struct ifreq ifr;
  int fd, rc;

  fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) return -1;
  memset(&ifr, 0, sizeof ifr);
  strncpy(ifr.ifr_name, name, IFNAMSIZ - 1);
  rc = ioctl(fd, SIOCGIFFLAGS, &ifr);
  if (rc == 0) {
    ifr.ifr_flags = (short)(ifr.ifr_flags | IFF_UP);
    rc = ioctl(fd, SIOCSIFFLAGS, &ifr);
  }
  close(fd);
  return rc;
}

#endif
