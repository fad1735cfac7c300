/* SPDX-License-Identifier: MIT */
/* SPDX-FileCopyrightText: 2026 The myaddr developers */
/* A C caller for checking a build from outside the process, whichever C
 * library it was built against (tests/outside.sh runs it):
 *   outside_caller call         one call, in the namespace it runs in, on a
 *                               record filled with 0xA5: prints ADDRESS:PORT,
 *                               or "untouched"
 *   outside_caller cancel       the call made with the thread's cancellation
 *                               pending: "held" if the call completed and
 *                               the cancellation was acted on after it
 *   outside_caller deny-list|deny-socket|deny-flags
 *                               the call with the kernel refusing that
 *                               request (EPERM): the library's message, in
 *                               the locale of the environment, and status
 *   outside_caller strerror N   the C library's description of errno N, in
 *                               the locale of the environment */
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <arpa/inet.h>
#include <errno.h>
#include <locale.h>
#include <myaddr.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>

#include "deny_ioctl.h"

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

static void *call_cancelled(void *unused) {
  (void)unused;
  pthread_cancel(pthread_self());
  call();
  completed = 1;
  pthread_testcancel();
  completed = 2;
  return NULL;
}

int main(int argc, char **argv) {
  const char *mode = argc > 1 ? argv[1] : "";
  if (strcmp(mode, "call") == 0) {
    call();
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
    setlocale(LC_ALL, "");
    int denied = strcmp(mode, "deny-list") == 0     ? deny_ioctl(SIOCGIFCONF, EPERM)
                 : strcmp(mode, "deny-flags") == 0  ? deny_ioctl(SIOCGIFFLAGS, EPERM)
                 : strcmp(mode, "deny-socket") == 0 ? deny_socket(EPERM)
                                                    : -1;
    if (denied != 0) {
      perror("outside_caller: seccomp");
      return 125;
    }
    call();
    return print_record();
  }
  fputs("usage: outside_caller call|cancel|deny-list|deny-socket|deny-flags|strerror N\n", stderr);
  return 2;
}
