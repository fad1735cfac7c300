/* SPDX-License-Identifier: MIT */
/* SPDX-FileCopyrightText: 2026 The myaddr developers */
/* Prints what the target of this build makes of the interface list: the
 * name the build gives the target, then what the target itself says (byte
 * order, word size, the record's size and alignment, and how many records
 * fit in the library's 8192-byte list).  tools/check prints it for each
 * stage. */
#include <limits.h>
#include <net/if.h>
#include <stdalign.h>
#include <stdio.h>
#include <string.h>

#ifndef MYADDR_TARGET_NAME
#error "the build names the target: MYADDR_TARGET_NAME"
#endif

int main(void) {
  /* Read from memory, not from the compiler's macros, on the target. */
  const unsigned int one = 1;
  unsigned char bytes[sizeof one];
  memcpy(bytes, &one, sizeof one);
  const int little = bytes[0] == 1;
  printf("platform: %s, %s-endian, %zu-bit pointers, sizeof(struct ifreq) = %zu, alignof(struct ifreq) = %zu, "
         "records in the 8192-byte list: %zu\n",
         MYADDR_TARGET_NAME, little ? "little" : "big", sizeof(void *) * CHAR_BIT, sizeof(struct ifreq),
         alignof(struct ifreq), (size_t)8192 / sizeof(struct ifreq));
  return 0;
}
