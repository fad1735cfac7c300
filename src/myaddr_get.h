// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// myaddr_get's flags and its error handling: the outcome returned, with
// errno, and nothing printed.
#ifndef MYADDR_MYADDR_GET_H
#define MYADDR_MYADDR_GET_H

#include <myaddr.h>

#include <cerrno>

#include "walk.h"

namespace myaddr {

// The flags myaddr_get knows.
inline constexpr unsigned known_flags = MYADDR_NO_LOOPBACK;

// The walk myaddr_get's flags ask for.
inline constexpr walk_options options_for(unsigned flags) { return {(flags & MYADDR_NO_LOOPBACK) != 0}; }

// myaddr_get: the walk, the socket closed on every path, and the outcome
// returned: 1 found, 0 none in a list that left room for one more record,
// -1 with errno (the failed request's, EINVAL for an unknown flag, ENOBUFS
// for a list cut off).
template <Platform P>
int get(P &platform, sockaddr_in *addr, unsigned flags) {
  if ((flags & ~known_flags) != 0) {
    errno = EINVAL;
    return -1;
  }
  const int callers_errno = errno;
  walked w = walk(platform, addr, options_for(flags));
  if (w.fd >= 0) platform.close_socket(w.fd);
  if (w.failed != step::none) {
    errno = w.err;
    return -1;
  }
  if (w.found == answer::cut_off) {
    errno = ENOBUFS;
    return -1;
  }
  errno = callers_errno;
  return w.found == answer::found ? 1 : 0;
}

}  // namespace myaddr

#endif
