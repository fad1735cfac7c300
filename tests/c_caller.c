/* SPDX-License-Identifier: MIT */
/* SPDX-FileCopyrightText: 2026 The myaddr developers */
/* A C program against the public header and the library: in a namespace
 * with only loopback up, the answer is 127.0.0.1 and port 111. */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <myaddr.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "netns.h"

int main(void) {
  static const unsigned char expected_port[2] = {0x00, 0x6F};
  struct sockaddr_in sin;
  char text[INET_ADDRSTRLEN];

  /* enter_new_netns() has said why. */
  if (enter_new_netns() != 0) return getenv("MYADDR_REQUIRE_NETNS") ? 1 : 77;
  if (set_link_up("lo") != 0) {
    perror("lo");
    return 1;
  }
  memset(&sin, 0xA5, sizeof sin);
  get_myaddress(&sin);
  if (!inet_ntop(AF_INET, &sin.sin_addr, text, sizeof text)) return 1;
  printf("%s:%u\n", text, (unsigned)ntohs(sin.sin_port));
  return sin.sin_family == AF_INET && memcmp(&sin.sin_port, expected_port, 2) == 0 &&
                 sin.sin_addr.s_addr == htonl(INADDR_LOOPBACK)
             ? 0
             : 1;
}
