// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// A fake that does not fit the walk's Platform, compiled by
// platform_concept.sh: the error names the concept, not a line deep in the
// walk.  MYADDR_MISFIT picks the fault; 0 is a fake that fits, so that the
// compiler's complaint is known to come from the fault alone.
#include "get_myaddress.h"
#include "myaddr_get.h"

#ifndef MYADDR_MISFIT
#define MYADDR_MISFIT 0
#endif

namespace {

struct fake {
  int open_socket() { return -1; }
  int get_list(int, ifconf &) { return -1; }
#if MYADDR_MISFIT == 1
  bool get_flags(int, ifreq &) { return false; }  // not ioctl's result
#else
  int get_flags(int, ifreq &) { return -1; }
#endif
  void close_socket(int) {}
  void prepare_message() {}
#if MYADDR_MISFIT != 2
  void bind_catalogue() {}  // the one the misfit lacks
#endif
};

}  // namespace

int use(sockaddr_in *addr) {
  fake platform;
  myaddr::get_or_exit(platform, addr);
  return myaddr::get(platform, addr, 0);
}
