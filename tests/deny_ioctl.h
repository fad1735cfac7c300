/* SPDX-License-Identifier: MIT */
/* SPDX-FileCopyrightText: 2026 The myaddr developers */
/* Seccomp filters that fail one ioctl request, or the creation of sockets,
 * to make the kernel refuse a step on demand.  C, so that C programs can use
 * them. */
#ifndef MYADDR_TESTS_DENY_IOCTL_H
#define MYADDR_TESTS_DENY_IOCTL_H

#include <errno.h>
#include <linux/filter.h>
#include <linux/net.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include "audit_arch.h"

/* seccomp_data holds every argument as 64 bits in the native byte order;
 * the low half, which holds an int or a 32-bit request, comes second on a
 * big-endian machine. */
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
#define MYADDR_ARG_LOW(i) (offsetof(struct seccomp_data, args[i]) + 4)
#else
#define MYADDR_ARG_LOW(i) offsetof(struct seccomp_data, args[i])
#endif

/* A number that no system call has, for the calls an architecture lacks. */
#define MYADDR_NO_CALL 0xFFFFFFFFu

/* Where the C library may still create sockets through socketcall(2) (as
 * i386's does), that is covered along with socket(2). */
#ifdef __NR_socket
#define MYADDR_NR_SOCKET ((unsigned int)__NR_socket)
#else
#define MYADDR_NR_SOCKET MYADDR_NO_CALL
#endif
#ifdef __NR_socketcall
#define MYADDR_NR_SOCKETCALL ((unsigned int)__NR_socketcall)
#else
#define MYADDR_NR_SOCKETCALL MYADDR_NO_CALL
#endif

/* Without no_new_privs, which the kernel then requires CAP_SYS_ADMIN for,
 * a set-user-ID program executed afterwards keeps its privileges. */
static int myaddr_keep_privileges = 0;

static inline int myaddr_install_filter(struct sock_filter *code, unsigned short len) {
  struct sock_fprog prog;
  prog.len = len;
  prog.filter = code;
  if (!myaddr_keep_privileges && prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return -1;
  return prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog);
}

/* From now on, ioctl(fd, request, ...) fails with err in this process and
 * in what it executes.  Returns 0, or -1 with errno set. */
static inline int deny_ioctl(unsigned int request, unsigned int err) {
  /* Calls made under another architecture's convention pass untouched. */
  struct sock_filter code[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, myaddr_audit_arch(), 0, 4),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_ioctl, 0, 2),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, MYADDR_ARG_LOW(1)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, request, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (err & SECCOMP_RET_DATA)),
  };
  return myaddr_install_filter(code, (unsigned short)(sizeof code / sizeof code[0]));
}

/* From now on, socket(2) fails with err in this process and in what it
 * executes, however the C library asks for it.  Returns 0, or -1 with errno
 * set. */
static inline int deny_socket(unsigned int err) {
  struct sock_filter code[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, myaddr_audit_arch(), 0, 5),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, MYADDR_NR_SOCKET, 4, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, MYADDR_NR_SOCKETCALL, 0, 2),
      /* socketcall(call, args): which call it is */
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, MYADDR_ARG_LOW(0)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_SOCKET, 1, 0),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (err & SECCOMP_RET_DATA)),
  };
  return myaddr_install_filter(code, (unsigned short)(sizeof code / sizeof code[0]));
}

#endif
