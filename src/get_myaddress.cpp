// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// get_myaddress, the original interface.
#include "myaddr.h"

#include "get_myaddress.h"
#include "system_platform.h"

extern "C" [[gnu::visibility("default")]] void get_myaddress(sockaddr_in *addr) {
  myaddr::cancellation_held held;
  myaddr::system_platform platform;
  myaddr::get_or_exit(platform, addr);
}
