// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// myaddr_get, for a caller that must go on whatever happens.
#include "myaddr.h"

#include "myaddr_get.h"
#include "system_platform.h"

namespace {

// The call's work, out of line (system_platform.h says why).
[[gnu::noinline]] int get_held(sockaddr_in *addr, unsigned int flags) {
  myaddr::system_platform platform;
  return myaddr::get(platform, addr, flags);
}

}  // namespace

extern "C" [[gnu::visibility("default")]] MYADDR_UNGUARDED int myaddr_get(sockaddr_in *addr, unsigned int flags) {
  myaddr::cancellation_held held;
  return get_held(addr, flags);
}
