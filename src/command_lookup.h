// SPDX-License-Identifier: MIT
// The lookup the myaddr command makes with its options: myaddr_get's walk
// (which can skip loopback and tells a list cut off), with get_myaddress's
// report of a failed request, so that the message names the step that
// failed, which errno alone would not say.
#ifndef MYADDR_COMMAND_LOOKUP_H
#define MYADDR_COMMAND_LOOKUP_H

#include <netinet/in.h>

namespace myaddr {

enum class answer : int;

// Fills *addr as myaddr_get does; a failed request prints get_myaddress's
// message for it and ends the process with status 1.
answer command_lookup(sockaddr_in *addr, unsigned int flags);

}  // namespace myaddr

#endif
