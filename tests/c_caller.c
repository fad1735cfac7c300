/* SPDX-License-Identifier: MIT */
/* SPDX-FileCopyrightText: 2026 The myaddr developers */
/* The C caller: a C99 program against the public header and the library,
 * whichever C library it was built against.  The build's c_caller test, the
 * installed-tree cases (compiled by hand against the installed prefix) and
 * tests/outside.sh (as outside_caller, from tests/outside/) run it:
 *   c_caller namespace          one call in a network namespace of its own
 *                               with loopback up: prints ADDRESS:PORT, and
 *                               succeeds if that is 127.0.0.1:111 (77 where
 *                               no namespace can be made)
 *   c_caller call [--chdir DIR] [--smallest-stack]
 *                               one call, in the namespace it runs in and in
 *                               the locale of the environment, on a record
 *                               filled with 0xA5: prints ADDRESS:PORT, or
 *                               "untouched"; with --chdir it first changes
 *                               its directory (after the loader found the
 *                               library), with --smallest-stack it calls on
 *                               a thread of exactly PTHREAD_STACK_MIN bytes
 *   c_caller cancel             the call made with the thread's cancellation
 *                               pending: "held" if the call completed and
 *                               the cancellation was acted on after it
 *   c_caller deny-list|deny-socket|deny-flags
 *                               the call with the kernel refusing that
 *                               request (EPERM): the library's message, in
 *                               the locale of the environment, and status
 *   c_caller strerror N         the C library's description of errno N, in
 *                               the locale of the environment */
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <arpa/inet.h>
#include <errno.h>
#include <limits.h>
#include <locale.h>
#include <myaddr.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "deny_ioctl.h"
#include "netns.h"

static struct sockaddr_in record;
static int completed;

static void call(void) {
  memset(&record, 0xA5, sizeof record);
  get_myaddress(&record);
}

static int print_record(void) {
  unsigned char filled[sizeof record];
  char text[INET_ADDRSTRLEN];
  memset(filled, 0xA5, sizeof filled);
  if (memcmp(&record, filled, sizeof record) == 0) return puts("untouched") < 0;
  if (!inet_ntop(AF_INET, &record.sin_addr, text, sizeof text)) return 1;
  return printf("%s:%u\n", text, (unsigned)ntohs(record.sin_port)) < 0;
}

static void *call_on_thread(void *unused) {
  (void)unused;
  call();
  return NULL;
}

static int call_on_smallest_stack(void) {
  pthread_attr_t attr;
  pthread_t thread;
  if (pthread_attr_init(&attr) != 0 || pthread_attr_setstacksize(&attr, (size_t)PTHREAD_STACK_MIN) != 0) return -1;
  if (pthread_create(&thread, &attr, call_on_thread, NULL) != 0) return -1;
  return pthread_join(thread, NULL);
}

static void *call_cancelled(void *unused) {
  (void)unused;
  pthread_cancel(pthread_self());
  call();
  completed = 1;
  pthread_testcancel();
  completed = 2;
  return NULL;
}

static int usage(void) {
  fputs("usage: c_caller namespace|call [--chdir DIR] [--smallest-stack]|cancel|deny-list|deny-socket|deny-flags|"
        "strerror N\n",
        stderr);
  return 2;
}

int main(int argc, char **argv) {
  const char *mode = argc > 1 ? argv[1] : "";
  if (strcmp(mode, "namespace") == 0 && argc == 2) {
    static const unsigned char expected_port[2] = {0x00, 0x6F};
    /* enter_new_netns() has said why. */
    if (enter_new_netns() != 0) return getenv("MYADDR_REQUIRE_NETNS") ? 1 : 77;
    if (set_link_up("lo") != 0) {
      perror("lo");
      return 1;
    }
    call();
    if (print_record() != 0) return 1;
    return record.sin_family == AF_INET && memcmp(&record.sin_port, expected_port, 2) == 0 &&
                   record.sin_addr.s_addr == htonl(INADDR_LOOPBACK)
               ? 0
               : 1;
  }
  if (strcmp(mode, "call") == 0) {
    int smallest = 0, i;
    setlocale(LC_ALL, "");
    for (i = 2; i < argc; ++i) {
      if (strcmp(argv[i], "--chdir") == 0 && i + 1 < argc) {
        if (chdir(argv[++i]) != 0) {
          perror("c_caller: chdir");
          return 2;
        }
      } else if (strcmp(argv[i], "--smallest-stack") == 0) {
        smallest = 1;
      } else {
        return usage();
      }
    }
    if (!smallest) {
      call();
    } else if (call_on_smallest_stack() != 0) {
      fputs("c_caller: no thread\n", stderr);
      return 2;
    }
    return print_record();
  }
  if (strcmp(mode, "cancel") == 0) {
    pthread_t thread;
    void *ended;
    if (pthread_create(&thread, NULL, call_cancelled, NULL) != 0 || pthread_join(thread, &ended) != 0) return 2;
    printf("%s ", ended == PTHREAD_CANCELED && completed == 1 ? "held" : "not-held");
    return print_record();
  }
  if (strcmp(mode, "strerror") == 0 && argc == 3) {
    setlocale(LC_ALL, "");
    return puts(strerror(atoi(argv[2]))) < 0;
  }
  if (strncmp(mode, "deny-", 5) == 0) {
    int denied;
    setlocale(LC_ALL, "");
    denied = strcmp(mode, "deny-list") == 0     ? deny_ioctl(SIOCGIFCONF, EPERM)
             : strcmp(mode, "deny-flags") == 0  ? deny_ioctl(SIOCGIFFLAGS, EPERM)
             : strcmp(mode, "deny-socket") == 0 ? deny_socket(EPERM)
                                                : -1;
    if (denied != 0) {
      perror("c_caller: seccomp");
      return 125;
    }
    call();
    return print_record();
  }
  return usage();
}
