/* SPDX-License-Identifier: MIT */
/* The seccomp audit architecture of the build, for the tests' filters.  C,
 * so that C programs can use it. */
#ifndef MYADDR_TESTS_AUDIT_ARCH_H
#define MYADDR_TESTS_AUDIT_ARCH_H

#include <linux/audit.h>

#if defined(__x86_64__)
#define MYADDR_AUDIT_ARCH AUDIT_ARCH_X86_64
#elif defined(__i386__)
#define MYADDR_AUDIT_ARCH AUDIT_ARCH_I386
#elif defined(__aarch64__)
#define MYADDR_AUDIT_ARCH AUDIT_ARCH_AARCH64
#elif defined(__s390x__)
#define MYADDR_AUDIT_ARCH AUDIT_ARCH_S390X
#endif

#endif
