// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The walk over the interface list, written once over a platform so that
// tests can run it on lists and failures the kernel won't produce on demand.
//
// A Platform offers, with the results of socket(2) and ioctl(2):
//   int open_socket();
//   int get_list(int fd, ifconf &ifc);    // SIOCGIFCONF
//   int get_flags(int fd, ifreq &ifr);    // SIOCGIFFLAGS
//   void close_socket(int fd);
//   void prepare_message();               // before each failure message
//   void bind_catalogue();                // before the one translated message
#ifndef MYADDR_WALK_H
#define MYADDR_WALK_H

#include <arpa/inet.h>
#include <libintl.h>
#include <myaddr.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <clocale>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "answer.h"

#ifndef MYADDR_TEXTDOMAIN
#define MYADDR_TEXTDOMAIN "myaddr"
#endif

namespace myaddr {

inline constexpr int list_size = 8192;
inline constexpr int record_size = static_cast<int>(sizeof(ifreq));
inline constexpr in_port_t portmapper_port = 111;

// ifr_addr and ifr_flags share the union that follows the name.
inline constexpr std::size_t addr_offset = offsetof(ifreq, ifr_ifru);
inline constexpr std::size_t family_offset = addr_offset + offsetof(sockaddr, sa_family);
static_assert(addr_offset + sizeof(sockaddr_in) <= sizeof(ifreq));

// What a walk may be asked beyond get_myaddress's own rule.
struct walk_options {
  bool skip_loopback = false;  // pass over interfaces flagged IFF_LOOPBACK
};

// Which step of a walk failed, if one did.
enum class step : int { none, socket, list, flags };

// How a walk ended: 16 bytes, returned in registers where the ABI allows.
struct walked {
  step failed;
  int err;  // the errno of the failed request
  int fd;   // the socket, still open (-1 when socket itself failed)
  answer found;
};

// The walk: the socket, the list and the flags requests, and the choice.
// Out of line, and handing the socket and any failure back instead of
// closing or reporting, so that its frame (the list and a record) is gone
// before a message is printed, and so that one walk serves both calls.
//
// A flags request that fails with ENODEV names an interface that no longer
// exists (renamed or removed since the list was taken): it is not up, and
// the walk goes on.  Any other failure ends the walk.  The flags are asked
// by name: an interface that took a listed name after the list was taken
// answers for the listed record.
//
// A list that left no room for one more record, and in which nothing
// qualified, is cut off: a reply that fills the buffer cannot show whether
// the kernel had more, and no later request can say what this one left out
// (the list may have changed in between).  One reply is consistent in
// itself, so it is the only one asked for.
template <class Platform>
[[gnu::noinline]] walked walk(Platform &platform, sockaddr_in *addr, walk_options options) {
  walked w{step::none, 0, platform.open_socket(), answer::none};
  if (w.fd < 0) return {step::socket, errno, -1, answer::none};

  alignas(ifreq) char list[list_size];
  ifconf ifc;
  ifc.ifc_len = list_size;
  ifc.ifc_buf = list;
  if (platform.get_list(w.fd, ifc) < 0) return {step::list, errno, w.fd, answer::none};

  const char *entry = list;
  for (int left = ifc.ifc_len; left >= record_size; left -= record_size, entry += record_size) {
    // The flags reply overwrites the address, so ask on a copy and read the
    // family from the list entry.
    ifreq copy;
    std::memcpy(&copy, entry, sizeof copy);
    if (platform.get_flags(w.fd, copy) < 0) {
      if (errno == ENODEV) continue;
      return {step::flags, errno, w.fd, answer::none};
    }
    if (!(copy.ifr_flags & IFF_UP)) continue;
    if (options.skip_loopback && (copy.ifr_flags & IFF_LOOPBACK)) continue;
    sa_family_t family;
    std::memcpy(&family, entry + family_offset, sizeof family);
    if (family != AF_INET) continue;
    std::memcpy(addr, entry + addr_offset, sizeof *addr);
    addr->sin_port = htons(portmapper_port);
    w.found = answer::found;
    return w;
  }
  if (list_size - ifc.ifc_len < record_size) w.found = answer::cut_off;
  return w;
}

// The message of a failed walk, with the errno of its request, and the end
// of the process.  Only the list request's message is translated.
template <class Platform>
[[noreturn, gnu::noinline, gnu::cold]] void report(Platform &platform, step failed, int err) {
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
template <class Platform>
answer get_or_exit(Platform &platform, sockaddr_in *addr, walk_options options = {}) {
  const int callers_errno = errno;
  walked w = walk(platform, addr, options);
  if (w.failed != step::none) report(platform, w.failed, w.err);
  platform.close_socket(w.fd);
  errno = callers_errno;
  return w.found;
}

// The flags myaddr_get knows.
inline constexpr unsigned known_flags = MYADDR_NO_LOOPBACK;

// The walk myaddr_get's flags ask for.
inline constexpr walk_options options_for(unsigned flags) { return {(flags & MYADDR_NO_LOOPBACK) != 0}; }

// myaddr_get: the walk, the socket closed on every path, and the outcome
// returned: 1 found, 0 none in a list that left room for one more record,
// -1 with errno (the failed request's, EINVAL for an unknown flag, ENOBUFS
// for a list cut off).
template <class Platform>
int get(Platform &platform, sockaddr_in *addr, unsigned flags) {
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
