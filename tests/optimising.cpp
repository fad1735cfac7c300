// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// Built with the library's flags, but not with its hardening: prints "yes"
// when the compiler optimises such a build, which should then be fortified,
// and "no" when it does not, for the hardening test to expect exactly that.
#include <cstdio>

int main() {
#ifdef __OPTIMIZE__
  std::puts("yes");
#else
  std::puts("no");
#endif
  return 0;
}
