/* SPDX-License-Identifier: MIT */
/* deny_list_exec PROGRAM [ARG...]: runs PROGRAM with the kernel refusing
 * the interface list, for checking a program's message from outside. */
#include <errno.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "deny_ioctl.h"

int main(int argc, char **argv) {
  if (argc < 2) {
    fputs("usage: deny_list_exec PROGRAM [ARG...]\n", stderr);
    return 2;
  }
  if (deny_ioctl(SIOCGIFCONF, EPERM) != 0) {
    perror("deny_list_exec: seccomp");
    return 125;
  }
  execv(argv[1], argv + 1);
  perror("deny_list_exec: execv");
  return 126;
}
