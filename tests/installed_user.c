/* SPDX-License-Identifier: MIT */
/* SPDX-FileCopyrightText: 2026 The myaddr developers */
/* installed_user [--chdir DIR] [--smallest-stack]: a program of a library
 * user, for the installed-tree cases.  It calls get_myaddress once and
 * prints the address; with --chdir it first changes its directory (after
 * the loader found the library); with --smallest-stack it calls on a thread
 * of exactly PTHREAD_STACK_MIN bytes. */
#define _POSIX_C_SOURCE 200809L
#include <arpa/inet.h>
#include <limits.h>
#include <locale.h>
#include <myaddr.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static struct sockaddr_in addr;

static void *call(void *unused) {
  (void)unused;
  get_myaddress(&addr);
  return NULL;
}

static int call_on_smallest_stack(void) {
  pthread_attr_t attr;
  pthread_t thread;

  if (pthread_attr_init(&attr) != 0 || pthread_attr_setstacksize(&attr, PTHREAD_STACK_MIN) != 0) return -1;
  if (pthread_create(&thread, &attr, call, NULL) != 0) return -1;
  return pthread_join(thread, NULL);
}

int main(int argc, char **argv) {
  char text[INET_ADDRSTRLEN];
  int smallest = 0, i;

  setlocale(LC_ALL, "");
  for (i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--chdir") == 0 && i + 1 < argc) {
      if (chdir(argv[++i]) != 0) {
        perror("installed_user: chdir");
        return 2;
      }
    } else if (strcmp(argv[i], "--smallest-stack") == 0) {
      smallest = 1;
    } else {
      fprintf(stderr, "usage: installed_user [--chdir DIR] [--smallest-stack]\n");
      return 2;
    }
  }
  if (smallest ? call_on_smallest_stack() != 0 : (call(NULL), 0)) {
    fputs("installed_user: no thread\n", stderr);
    return 2;
  }
  if (addr.sin_family != AF_INET) return 3;
  inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text);
  printf("%s:%u\n", text, (unsigned)ntohs(addr.sin_port));
  return 0;
}
