// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The command's lookup: the walk with myaddr_get's flags (its options'
// flags), telling a list cut off, with get_myaddress's report of a
// failed request, so that the message names the step that failed, which
// errno alone would not say.
#ifndef MYADDR_CLI_LOOKUP_H
#define MYADDR_CLI_LOOKUP_H

#include <netinet/in.h>

#include "get_myaddress.h"
#include "myaddr_get.h"
#include "system_platform.h"

namespace myaddr_cli {

// Fills *addr as myaddr_get(addr, flags) does; a failed request prints
// get_myaddress's message for it and ends the process with status 1.
// With flags 0 it makes the very requests of get_myaddress.
inline myaddr::answer lookup(sockaddr_in *addr, unsigned int flags) {
  myaddr::cancellation_held held;
  myaddr::system_platform platform;
  return myaddr::get_or_exit(platform, addr, myaddr::options_for(flags));
}

}  // namespace myaddr_cli

#endif
