/* SPDX-License-Identifier: MIT */
/* SPDX-FileCopyrightText: 2026 The myaddr developers */
/* Prints what the target of this build makes of the interface list: its
 * architecture, byte order and record size, and how many records fit in
 * the library's 8192-byte list.  tools/check prints it for each stage. */
#include <net/if.h>
#include <stdio.h>
#include <string.h>

#if defined(__x86_64__)
#define ARCH "x86_64"
#elif defined(__i386__)
#define ARCH "i386"
#elif defined(__aarch64__)
#define ARCH "aarch64"
#elif defined(__s390x__)
#define ARCH "s390x"
#elif defined(__arm__) && defined(__ARM_PCS_VFP)
#define ARCH "armhf"
#elif defined(__arm__)
#define ARCH "armel"
#elif defined(__mips__) && _MIPS_SIM == _ABI64
#define ARCH "mips64el"
#elif defined(__mips__)
#define ARCH "mipsel"
#elif defined(__powerpc64__)
#define ARCH "ppc64el"
#elif defined(__powerpc__)
#define ARCH "powerpc"
#elif defined(__riscv) && __riscv_xlen == 64
#define ARCH "riscv64"
#else
#define ARCH "other"
#endif

int main(void) {
  /* Read from memory, not from the compiler's macros, on the target. */
  const unsigned int one = 1;
  unsigned char bytes[sizeof one];
  memcpy(bytes, &one, sizeof one);
  const int little = bytes[0] == 1;
  printf("platform: %s, %s-endian, sizeof(struct ifreq) = %zu, records in the 8192-byte list: %zu\n",
         ARCH, little ? "little" : "big", sizeof(struct ifreq), (size_t)8192 / sizeof(struct ifreq));
  return 0;
}
