// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
/* For 32-bit x86 with glibc.  Each export calls __x86.get_pc_thunk.bx for
 * the global offset table on entry, while the caller's cancellation type
 * may still be asynchronous.  Every object that calls the thunk carries a
 * copy of it in a COMDAT group, and the linker keeps the first: glibc's
 * crti.o, which comes first in a link and has no unwind entry for it, so
 * the compiler's copy and its entry are dropped.  An entry cannot be added
 * from here over crti.o's copy (ld takes an FDE only over code of its own
 * object), so this is the thunk again, with its entry, and the link points
 * the thunk's name at it (--defsym, CMakeLists.txt); crti.o's copy is left
 * unused. */
#include <features.h>
#if !defined(__i386__) || !defined(__GLIBC__)
#error "for 32-bit x86 with glibc alone"
#endif

__asm__(
  ".pushsection .text.myaddr_pc_thunk_bx,\"ax\",@progbits\n"
  ".globl myaddr_pc_thunk_bx\n"
  ".hidden myaddr_pc_thunk_bx\n"
  ".type myaddr_pc_thunk_bx, @function\n"
  "myaddr_pc_thunk_bx:\n"
  "  .cfi_startproc\n"
  "  movl (%esp), %ebx\n"
  "  ret\n"
  "  .cfi_endproc\n"
  ".size myaddr_pc_thunk_bx, . - myaddr_pc_thunk_bx\n"
  ".popsection\n");
