// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// myaddr_get, for a caller that must go on whatever happens.
#include "myaddr.h"

#include "myaddr_get.h"
#include "system_platform.h"

extern "C" [[gnu::visibility("default")]] int myaddr_get(sockaddr_in *addr, unsigned int flags) {
  myaddr::cancellation_held held;
  myaddr::system_platform platform;
  return myaddr::get(platform, addr, flags);
}
