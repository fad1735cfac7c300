/* SPDX-License-Identifier: MIT */
/* SPDX-FileCopyrightText: 2026 The myaddr developers */
/* The seccomp audit architecture of the running program, for the tests'
 * filters.  <linux/audit.h> makes every AUDIT_ARCH_* of the ELF machine, a
 * bit for ELFCLASS64 and a bit for ELFDATA2LSB; this makes it so from the
 * program's own ELF header, which the linker (GNU ld, gold, lld) names
 * __ehdr_start, so that a new target needs no line here.  Two conventions
 * for 32-bit code on 64-bit processors, which no target here uses, are
 * exceptions the kernel makes: x32 (the x86-64 architecture, its calls
 * marked by the number) and MIPS n32 (an ELF flag, a bit of its own).  C,
 * so that C programs can use it. */
#ifndef MYADDR_TESTS_AUDIT_ARCH_H
#define MYADDR_TESTS_AUDIT_ARCH_H

#include <link.h>
#include <linux/audit.h>
#include <string.h>

#ifdef __cplusplus
extern "C" {
#endif
/* Hidden: the header of the object that refers to it, reached without a
 * relocation. */
extern const ElfW(Ehdr) __ehdr_start __attribute__((visibility("hidden")));
#ifdef __cplusplus
}
#endif

/* The audit architecture of code for the ELF machine, class and data
 * encoding given. */
static inline unsigned int myaddr_audit_arch_of(unsigned int machine, unsigned int elf_class,
                                                unsigned int elf_data) {
  return machine | (elf_class == ELFCLASS64 ? __AUDIT_ARCH_64BIT : 0u) |
         (elf_data == ELFDATA2LSB ? __AUDIT_ARCH_LE : 0u);
}

/* That of the running program, as seccomp_data.arch holds it for its calls. */
static inline unsigned int myaddr_audit_arch(void) {
  unsigned char ident[EI_NIDENT];
  ElfW(Half) machine;
  memcpy(ident, __ehdr_start.e_ident, sizeof ident);
  memcpy(&machine, &__ehdr_start.e_machine, sizeof machine);
  return myaddr_audit_arch_of(machine, ident[EI_CLASS], ident[EI_DATA]);
}

#endif
