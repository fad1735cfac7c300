/* SPDX-License-Identifier: MIT */
/* SPDX-FileCopyrightText: 2026 The myaddr developers */
/* The seccomp audit architecture of the build, for the tests' filters: the
 * one table of what the platform gives no source for (no header names the
 * audit architecture of the code being compiled).  C, so that C programs
 * can use it.  A build for a target missing here leaves MYADDR_AUDIT_ARCH
 * undefined, and the seccomp tests fail saying so. */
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
#elif defined(__arm__) && defined(__ARMEL__)
#define MYADDR_AUDIT_ARCH AUDIT_ARCH_ARM
#elif defined(__mips__) && defined(__MIPSEL__) && _MIPS_SIM == _ABI64
#define MYADDR_AUDIT_ARCH AUDIT_ARCH_MIPSEL64
#elif defined(__mips__) && defined(__MIPSEL__) && _MIPS_SIM == _ABIO32
#define MYADDR_AUDIT_ARCH AUDIT_ARCH_MIPSEL
#elif defined(__powerpc64__) && defined(__LITTLE_ENDIAN__)
#define MYADDR_AUDIT_ARCH AUDIT_ARCH_PPC64LE
#elif defined(__powerpc__) && !defined(__powerpc64__) && defined(__BIG_ENDIAN__)
#define MYADDR_AUDIT_ARCH AUDIT_ARCH_PPC
#elif defined(__riscv) && __riscv_xlen == 64
#define MYADDR_AUDIT_ARCH AUDIT_ARCH_RISCV64
#endif

#endif
