// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The two exports.
#include "myaddr.h"

#include "system_platform.h"

extern "C" [[gnu::visibility("default")]] void get_myaddress(sockaddr_in *addr) {
  myaddr::cancellation_held held;
  myaddr::system_platform platform;
  myaddr::get_or_exit(platform, addr);
}

extern "C" [[gnu::visibility("default")]] int myaddr_get(sockaddr_in *addr, unsigned int flags) {
  myaddr::cancellation_held held;
  myaddr::system_platform platform;
  return myaddr::get(platform, addr, flags);
}
