// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// get_myaddress, the original interface.
#include "myaddr.h"

#include "get_myaddress.h"
#include "system_platform.h"

namespace {

// The call's work, out of line (system_platform.h says why).
[[gnu::noinline]] void get_or_exit_held(sockaddr_in *addr) {
  myaddr::system_platform platform;
  myaddr::get_or_exit(platform, addr);
}

}  // namespace

extern "C" [[gnu::visibility("default")]] MYADDR_UNGUARDED void get_myaddress(sockaddr_in *addr) {
  myaddr::cancellation_held held;
  get_or_exit_held(addr);
}
