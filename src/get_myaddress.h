// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// get_myaddress's error handling: a failed request reported, and the end of
// the process.
#ifndef MYADDR_GET_MYADDRESS_H
#define MYADDR_GET_MYADDRESS_H

#include <libintl.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "walk.h"

#ifndef MYADDR_TEXTDOMAIN
#define MYADDR_TEXTDOMAIN "myaddr"
#endif

namespace myaddr {

// The message of a failed walk, with the errno of its request, and the end
// of the process.  Only the list request's message is translated.
template <Platform P>
[[noreturn, gnu::noinline, gnu::cold]] void report(P &platform, step failed, int err) {
  platform.prepare_message();
  const char *text = "get_myaddress: ioctl";
  if (failed == step::socket) text = "get_myaddress: socket";
  if (failed == step::list) {
    platform.bind_catalogue();
    text = dcgettext(MYADDR_TEXTDOMAIN, "get_myaddress: ioctl (get interface configuration)", LC_MESSAGES);
  }
  errno = err;
  std::perror(text);
  std::exit(1);
}

// get_myaddress's path: the walk, and a failed request reported with the
// end of the process.  errno is the caller's again on return, whatever the
// requests left in it (a skipped ENODEV).  What the walk found, for the
// command; with options, those of the flags its options give.
template <Platform P>
answer get_or_exit(P &platform, sockaddr_in *addr, walk_options options = {}) {
  const int callers_errno = errno;
  walked w = walk(platform, addr, options);
  if (w.failed != step::none) report(platform, w.failed, w.err);
  platform.close_socket(w.fd);
  errno = callers_errno;
  return w.found;
}

}  // namespace myaddr

#endif
