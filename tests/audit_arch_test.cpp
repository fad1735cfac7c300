// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The architecture the seccomp filters of the tests name (tests/audit_arch.h),
// as the kernel's header makes it and for the running program: arithmetic
// on ELF headers alone, no kernel.
#include <gtest/gtest.h>

#include <cstring>

#include "audit_arch.h"

namespace {

// The filters' architecture, made as <linux/audit.h> makes each of its own
// of the ELF machine, class and data encoding.
TEST(AuditArch, MadeAsTheKernelsHeaderMakesIt) {
  struct row {
    const char *name;
    unsigned machine, elf_class, elf_data, audit_arch;
  };
#define MYADDR_ROW(machine, elf_class, elf_data, audit_arch) row{#audit_arch, machine, elf_class, elf_data, audit_arch}
  const row rows[] = {
      MYADDR_ROW(EM_X86_64, ELFCLASS64, ELFDATA2LSB, AUDIT_ARCH_X86_64),
      MYADDR_ROW(EM_386, ELFCLASS32, ELFDATA2LSB, AUDIT_ARCH_I386),
      MYADDR_ROW(EM_AARCH64, ELFCLASS64, ELFDATA2LSB, AUDIT_ARCH_AARCH64),
      MYADDR_ROW(EM_S390, ELFCLASS64, ELFDATA2MSB, AUDIT_ARCH_S390X),
      MYADDR_ROW(EM_ARM, ELFCLASS32, ELFDATA2LSB, AUDIT_ARCH_ARM),
      MYADDR_ROW(EM_MIPS, ELFCLASS32, ELFDATA2LSB, AUDIT_ARCH_MIPSEL),
      // n64's (tests/audit_arch.h on n32).
      MYADDR_ROW(EM_MIPS, ELFCLASS64, ELFDATA2LSB, AUDIT_ARCH_MIPSEL64),
      MYADDR_ROW(EM_PPC64, ELFCLASS64, ELFDATA2LSB, AUDIT_ARCH_PPC64LE),
      MYADDR_ROW(EM_PPC, ELFCLASS32, ELFDATA2MSB, AUDIT_ARCH_PPC),
      MYADDR_ROW(EM_RISCV, ELFCLASS64, ELFDATA2LSB, AUDIT_ARCH_RISCV64),
      MYADDR_ROW(EM_SPARCV9, ELFCLASS64, ELFDATA2MSB, AUDIT_ARCH_SPARC64),
  };
#undef MYADDR_ROW
  for (const row &r : rows)
    EXPECT_EQ(myaddr_audit_arch_of(r.machine, r.elf_class, r.elf_data), r.audit_arch) << r.name;
}

// The running program's: that of a machine, for the word size of its
// pointers and the byte order of its memory.
TEST(AuditArch, OfTheRunningProgram) {
  unsigned char ident[EI_NIDENT];
  std::memcpy(ident, __ehdr_start.e_ident, sizeof ident);
  ASSERT_EQ(std::memcmp(ident, ELFMAG, SELFMAG), 0) << "__ehdr_start is no ELF header";
  const unsigned arch = myaddr_audit_arch();
  EXPECT_NE(arch & ~static_cast<unsigned>(__AUDIT_ARCH_64BIT | __AUDIT_ARCH_LE), static_cast<unsigned>(EM_NONE));
  EXPECT_EQ((arch & __AUDIT_ARCH_64BIT) != 0, sizeof(void *) == 8);
  const unsigned one = 1;
  unsigned char bytes[sizeof one];
  std::memcpy(bytes, &one, sizeof one);
  EXPECT_EQ((arch & __AUDIT_ARCH_LE) != 0, bytes[0] == 1);
}

}  // namespace
