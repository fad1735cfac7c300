// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// What a walk found, and the lookup the myaddr command makes: the walk with
// myaddr_get's flags (which can pass loopback over), telling a list cut off,
// with get_myaddress's report of a failed request, so that the message names
// the step that failed, which errno alone would not say.
#ifndef MYADDR_LOOKUP_H
#define MYADDR_LOOKUP_H

#include <netinet/in.h>

namespace myaddr {

// What a walk found, when no step failed.
enum class answer : int {
  none,     // no record qualified, and the list left room for one more
  found,    // a record qualified, and the caller's record holds it
  cut_off,  // no record qualified, and the list left no room for one more
};

// Fills *addr as myaddr_get(addr, flags) does; a failed request prints
// get_myaddress's message for it and ends the process with status 1.
answer command_lookup(sockaddr_in *addr, unsigned int flags);

}  // namespace myaddr

#endif
