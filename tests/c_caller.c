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
 *                               pending: "held" if the call completed, the
 *                               cancellation was acted on after it and the
 *                               thread's cleanup handler ran
 *   c_caller cancel-async       threads calling in a loop with asynchronous
 *                               cancellation enabled and a cleanup handler
 *                               pushed, each cancelled a random time after
 *                               its first call: "handlers ran" if the
 *                               handler ran for every cancellation acted on
 *                               during a call, most were, and no descriptor
 *                               was left open (the interface list should be
 *                               long, for the calls to be slow)
 *   c_caller deny-list|deny-socket|deny-flags
 *                               the call with the kernel refusing that
 *                               request (EPERM): the library's message, in
 *                               the locale of the environment, and status
 *   c_caller strerror N         the C library's description of errno N, in
 *                               the locale of the environment
 *   c_caller getopt SHORT [LONG...] -- [ARG...]
 *                               what this C library's getopt_long says of
 *                               the ARGs, as a program named "myaddr" with
 *                               these options (each LONG is its has_arg
 *                               digit, its letter, then its name: "0uuaddr"):
 *                               its complaint on standard error, or, where
 *                               it has none, the first ARG left over on
 *                               standard output */
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <getopt.h>
#include <limits.h>
#include <locale.h>
#include <myaddr.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <time.h>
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

static volatile sig_atomic_t handler_ran;

static void note_handler(void *unused) {
  (void)unused;
  handler_ran = 1;
}

static void *call_cancelled(void *unused) {
  (void)unused;
  pthread_cleanup_push(note_handler, NULL);
  pthread_cancel(pthread_self());
  call();
  completed = 1;
  pthread_testcancel();
  completed = 2;
  pthread_cleanup_pop(0);
  return NULL;
}

/* A thread of cancel-async: where it is (inside a call or not), after how
 * many calls, and what its handler saw; shared with the canceller through
 * the compilers' atomic built-ins (C11's atomics are not C99's). */
struct async_caller {
  int in_call;
  long calls;
  int handler_in_call;
  long handler_calls;
  struct sockaddr_in sin;
};
/* Where the target has no atomic instructions (armel's ARMv5TE) the
 * built-ins are calls into libatomic, which clang warns of: a test can bear
 * their cost. */
#if defined(__has_warning)
#if __has_warning("-Watomic-alignment")
#pragma clang diagnostic ignored "-Watomic-alignment"
#endif
#endif
#define LOAD(x) __atomic_load_n(&(x), __ATOMIC_SEQ_CST)
#define STORE(x, v) __atomic_store_n(&(x), (v), __ATOMIC_SEQ_CST)

static void note_where(void *arg) {
  struct async_caller *c = arg;
  c->handler_calls = LOAD(c->calls);
  c->handler_in_call = LOAD(c->in_call);
}

static void *call_until_cancelled(void *arg) {
  struct async_caller *c = arg;
  pthread_cleanup_push(note_where, arg);
  get_myaddress(&c->sin); /* bound by the loader before the loop */
  pthread_setcanceltype(PTHREAD_CANCEL_ASYNCHRONOUS, NULL);
  for (;;) {
    memset(&c->sin, 0xA5, sizeof c->sin);
    STORE(c->in_call, 1);
    get_myaddress(&c->sin);
    STORE(c->in_call, 0);
    STORE(c->calls, LOAD(c->calls) + 1);
  }
  pthread_cleanup_pop(0);
  return NULL;
}

static int open_descriptors(void) {
  int fd, count = 0;
  for (fd = 0; fd < 1024; ++fd)
    if (fcntl(fd, F_GETFD) != -1) ++count;
  return count;
}

/* As the C++ test of the same name: a cancellation counts as acted on
 * during a call when the thread was inside one, after the same count of
 * calls, when it was sent and when it was acted on, and that call had
 * written its record. */
static int cancel_async(void) {
  int tries, during = 0, missed = 0, before = open_descriptors();
  unsigned seed = 1;
  for (tries = 0; tries < 200; ++tries) {
    static struct async_caller zero;
    struct async_caller c = zero;
    pthread_t thread;
    struct timespec pause = {0, 0};
    long calls;
    int in;
    void *ended;
    c.handler_in_call = -1;
    if (pthread_create(&thread, NULL, call_until_cancelled, &c) != 0) return 2;
    while (LOAD(c.in_call) == 0 && LOAD(c.calls) == 0) sched_yield();
    seed = seed * 1103515245u + 12345u;
    pause.tv_nsec = (long)(seed >> 8) % 400000;
    nanosleep(&pause, NULL);
    calls = LOAD(c.calls);
    in = LOAD(c.in_call);
    pthread_cancel(thread);
    if (pthread_join(thread, &ended) != 0 || ended != PTHREAD_CANCELED) return 2;
    if (!(in && c.in_call && c.calls == calls && c.sin.sin_family == AF_INET)) continue;
    ++during;
    if (c.handler_in_call != 1 || c.handler_calls != calls) ++missed;
  }
  if (missed == 0 && during >= tries / 2 && open_descriptors() == before) return puts("handlers ran") < 0;
  printf("handlers missed %d of %d cancellations acted on during a call (of %d), descriptors %d then %d\n", missed,
         during, tries, before, open_descriptors());
  return 1;
}

static int getopt_says(const char *shorts, int argc, char **argv) {
  static char name[] = "myaddr";
  struct option longs[16];
  char *args[64];
  int n = 0, count = 1, c = 0;
  args[0] = name;
  for (; n < argc && strcmp(argv[n], "--") != 0; ++n) {
    if (n == 15 || strlen(argv[n]) < 3) return 2;
    longs[n].has_arg = argv[n][0] - '0';
    longs[n].flag = NULL;
    longs[n].val = argv[n][1];
    longs[n].name = argv[n] + 2;
  }
  memset(&longs[n], 0, sizeof longs[n]);
  for (++n; n < argc && count < 63; ++n) args[count++] = argv[n];
  args[count] = NULL;
  setlocale(LC_ALL, "");
  opterr = 1;
  while (c != '?' && c != -1) c = getopt_long(count, args, shorts, longs, NULL);
  if (c == -1 && optind < count) fputs(args[optind], stdout);
  return 0;
}

static int usage(void) {
  fputs("usage: c_caller namespace|call [--chdir DIR] [--smallest-stack]|cancel|cancel-async|deny-list|deny-socket|deny-flags|"
        "strerror N|getopt SHORT [LONG...] -- [ARG...]\n",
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
    printf("%s ", ended == PTHREAD_CANCELED && completed == 1 && handler_ran ? "held" : "not-held");
    return print_record();
  }
  if (strcmp(mode, "cancel-async") == 0 && argc == 2) return cancel_async();
  if (strcmp(mode, "strerror") == 0 && argc == 3) {
    setlocale(LC_ALL, "");
    return puts(strerror(atoi(argv[2]))) < 0;
  }
  if (strcmp(mode, "getopt") == 0 && argc > 2) return getopt_says(argv[2], argc - 3, argv + 3);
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
