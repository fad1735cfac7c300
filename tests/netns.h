/* SPDX-License-Identifier: MIT */
/* SPDX-FileCopyrightText: 2026 The myaddr developers */
/* Private network namespaces for tests; C, so that C callers can use it. */
#ifndef MYADDR_TESTS_NETNS_H
#define MYADDR_TESTS_NETNS_H

#include <errno.h>
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

/* Writes text to a file of /proc/self; 0, or -1 with errno set. */
static inline int myaddr_write_proc(const char *path, const char *text) {
  size_t len = strlen(text);
  ssize_t n;
  int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  n = write(fd, text, len);
  if (close(fd) != 0 || n != (ssize_t)len) {
    if (n >= 0 && n != (ssize_t)len) errno = EIO;
    return -1;
  }
  return 0;
}

/* Why the system refused a user namespace, as far as the error tells. */
static inline const char *myaddr_userns_refusal(int err) {
  switch (err) {
    case EINVAL:
      return "the process has other threads (as every process has under qemu-user, and under ThreadSanitizer), "
             "or the kernel has no user namespaces";
    case ENOSPC:
      return "user.max_user_namespaces is 0 or used up";
    case EPERM:
    case EACCES:
      return "the kernel refuses unprivileged user namespaces here: in a chroot, with "
             "kernel.unprivileged_userns_clone=0, or by a security module";
    default:
      return "the kernel refuses it";
  }
}

/* Ends a process whose namespace was allowed but could not be set up: a
 * fault of the test, never a reason to skip. */
static inline void myaddr_netns_broken(const char *step) {
  int err = errno;
  fprintf(stderr, "enter_new_netns: %s: %s\n", step, strerror(err));
  _exit(1);
}

/* Moves the calling process into a new network namespace: nothing but a
 * loopback that is down and has no address.  Root makes it as it is; any
 * other user makes it inside a new user namespace of its own, whose root it
 * becomes (its one user and group mapped to 0), so that it may set the new
 * namespace's links up and the ip(8) it runs may build them.  That needs a
 * process with no other thread: a forked child, or before threads start.
 * Returns 0; or -1, with one line on standard error saying why, where the
 * system does not allow it, for the caller to skip.  A namespace that was
 * allowed but could not be set up ends the process with status 1. */
static inline int enter_new_netns(void) {
  char map[64];
  uid_t uid = geteuid();
  gid_t gid = getegid();
  struct ifreq ifr;
  int fd, rc, err;

  if (uid == 0) {
    if (unshare(CLONE_NEWNET) == 0) return 0;
    fprintf(stderr, "no network namespace: unshare(CLONE_NEWNET) as root: %s\n", strerror(errno));
    return -1;
  }
  if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
    err = errno;
    fprintf(stderr, "no network namespace for an ordinary user: unshare(CLONE_NEWUSER | CLONE_NEWNET): %s; %s\n",
            strerror(err), myaddr_userns_refusal(err));
    return -1;
  }
  /* The group map may be written only once setgroups(2) is refused; a
   * kernel before 3.19 has no such switch, and needs none. */
  if (myaddr_write_proc("/proc/self/setgroups", "deny") != 0 && errno != ENOENT)
    myaddr_netns_broken("writing /proc/self/setgroups");
  snprintf(map, sizeof map, "0 %lu 1\n", (unsigned long)uid);
  if (myaddr_write_proc("/proc/self/uid_map", map) != 0) myaddr_netns_broken("writing /proc/self/uid_map");
  snprintf(map, sizeof map, "0 %lu 1\n", (unsigned long)gid);
  if (myaddr_write_proc("/proc/self/gid_map", map) != 0) myaddr_netns_broken("writing /proc/self/gid_map");

  /* A security module may let the user namespace be made and then deny it
   * its capabilities: setting loopback's flags to what they are asks for
   * CAP_NET_ADMIN and changes nothing. */
  fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) myaddr_netns_broken("socket");
  memset(&ifr, 0, sizeof ifr);
  strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
  rc = ioctl(fd, SIOCGIFFLAGS, &ifr);
  if (rc != 0) myaddr_netns_broken("the flags of lo");
  rc = ioctl(fd, SIOCSIFFLAGS, &ifr);
  err = errno;
  close(fd);
  if (rc != 0 && (err == EPERM || err == EACCES)) {
    fprintf(stderr, "no network namespace for an ordinary user: SIOCSIFFLAGS in its own user namespace: %s; "
            "a security module denies that namespace its capabilities\n", strerror(err));
    return -1;
  }
  errno = err;
  if (rc != 0) myaddr_netns_broken("setting the flags of lo as they are");
  return 0;
}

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
