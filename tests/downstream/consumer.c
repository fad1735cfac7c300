/* SPDX-License-Identifier: MIT */
/* SPDX-FileCopyrightText: 2026 The myaddr developers */
/* A program of a library user, built against an installed prefix: as C
 * through pkg-config, and as C++ through find_package.  It prints the
 * address, then the libmyaddr file it runs on (none when linked static).
 * With --deny-list the kernel refuses the interface list. */
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <arpa/inet.h>
#include <errno.h>
#include <locale.h>
#include <myaddr.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>

#include "deny_ioctl.h"

static void print_library(void) {
  static char line[4096];
  const char *found = "none";
  FILE *maps = fopen("/proc/self/maps", "r");

  while (maps && fgets(line, sizeof line, maps)) {
    char *path = strchr(line, '/');
    if (!path || !strstr(path, "/libmyaddr")) continue;
    path[strcspn(path, "\n")] = '\0';
    found = path;
    break;
  }
  if (maps) fclose(maps);
  printf("library: %s\n", found);
}

int main(int argc, char **argv) {
  struct sockaddr_in addr;
  char text[INET_ADDRSTRLEN];

  setlocale(LC_ALL, "");
  if (argc > 1 && strcmp(argv[1], "--deny-list") == 0 && deny_ioctl(SIOCGIFCONF, EPERM) != 0) {
    perror("deny_ioctl");
    return 2;
  }
  memset(&addr, 0, sizeof addr);
  get_myaddress(&addr);
  if (addr.sin_family != AF_INET) return 3;
  inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text);
  printf("%s:%u\n", text, (unsigned)ntohs(addr.sin_port));
  print_library();
  return 0;
}
