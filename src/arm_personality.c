/* SPDX-License-Identifier: MIT */
/* SPDX-FileCopyrightText: 2026 The myaddr developers */
/* For the shared library on 32-bit ARM.  Each compact entry of ARM's unwind
 * tables names the standard personality routine of its kind
 * (__aeabi_unwind_cpp_pr0 or pr1), so that a link brings one in; libgcc
 * has them only in libgcc_s.so.1 (and in libgcc_eh.a's whole unwinder),
 * which would become a NEEDED entry of the library.  No unwinder calls the
 * symbol a table names: for a compact entry it takes its own routine of
 * that index.  So these are never called, and hidden: outside this shared
 * object no one sees them, and within it nothing calls them. */
#if !defined(__arm__) || !defined(__ARM_EABI__) || defined(__ARM_DWARF_EH__)
#error "for 32-bit ARM with its own unwind tables (EHABI) alone"
#endif

#define MYADDR_NEVER_CALLED(name)                                            \
  __attribute__((visibility("hidden"), noreturn)) void name(void);           \
  __attribute__((visibility("hidden"), noreturn)) void name(void) { __builtin_trap(); }

MYADDR_NEVER_CALLED(__aeabi_unwind_cpp_pr0)
MYADDR_NEVER_CALLED(__aeabi_unwind_cpp_pr1)
MYADDR_NEVER_CALLED(__aeabi_unwind_cpp_pr2)
