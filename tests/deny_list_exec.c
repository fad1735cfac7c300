/* SPDX-License-Identifier: MIT */
/* SPDX-FileCopyrightText: 2026 The myaddr developers */
/* deny_list_exec [--fexecve] [--keep-privileges] PROGRAM [ARG...]: runs
 * PROGRAM with the kernel refusing the interface list, for checking a
 * program's message from outside.  --fexecve executes it from a descriptor
 * (the path it is started by is then /dev/fd/N); --keep-privileges installs
 * the filter without no_new_privs (as root), so that a set-user-ID PROGRAM
 * runs with its privileges, in secure execution. */
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "deny_ioctl.h"

extern char **environ;

int main(int argc, char **argv) {
  int from_descriptor = 0, first = 1;
  for (; first < argc && strncmp(argv[first], "--", 2) == 0; ++first) {
    if (strcmp(argv[first], "--fexecve") == 0) {
      from_descriptor = 1;
    } else if (strcmp(argv[first], "--keep-privileges") == 0) {
      myaddr_keep_privileges = 1;
    } else {
      break;
    }
  }
  if (first >= argc) {
    fputs("usage: deny_list_exec [--fexecve] [--keep-privileges] PROGRAM [ARG...]\n", stderr);
    return 2;
  }
  if (deny_ioctl(SIOCGIFCONF, EPERM) != 0) {
    perror("deny_list_exec: seccomp");
    return 125;
  }
  if (from_descriptor) {
    int fd = open(argv[first], O_RDONLY);
    if (fd < 0) {
      perror("deny_list_exec: open");
      return 126;
    }
    fexecve(fd, argv + first, environ);
    perror("deny_list_exec: fexecve");
    return 126;
  }
  execv(argv[first], argv + first);
  perror("deny_list_exec: execv");
  return 126;
}
