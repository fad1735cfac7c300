// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The walk over the interface list, written once over a platform so that
// tests can run it on lists and failures the kernel won't produce on demand.
#ifndef MYADDR_WALK_H
#define MYADDR_WALK_H

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace myaddr {

inline constexpr int list_size = 8192;
inline constexpr int record_size = static_cast<int>(sizeof(ifreq));
inline constexpr in_port_t portmapper_port = 111;

// ifr_addr and ifr_flags share the union that follows the name.
inline constexpr std::size_t addr_offset = offsetof(ifreq, ifr_ifru);
inline constexpr std::size_t family_offset = addr_offset + offsetof(sockaddr, sa_family);
static_assert(addr_offset + sizeof(sockaddr_in) <= sizeof(ifreq));

// What the walk runs on: the real calls (system_platform.h) or a fake.
// Each request gives the result of socket(2) or ioctl(2).
template <class P>
concept Platform = requires(P &p, int fd, ifconf &ifc, ifreq &ifr) {
  requires std::is_same_v<decltype(p.open_socket()), int>;
  requires std::is_same_v<decltype(p.get_list(fd, ifc)), int>;   // SIOCGIFCONF
  requires std::is_same_v<decltype(p.get_flags(fd, ifr)), int>;  // SIOCGIFFLAGS
  p.close_socket(fd);
  p.prepare_message();  // before each failure message
  p.bind_catalogue();   // before the one translated message
};

// What a walk found, when no step failed.
enum class answer : int {
  none,     // no record qualified, and the list left room for one more
  found,    // a record qualified, and the caller's record holds it
  cut_off,  // no record qualified, and the list left no room for one more
};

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
template <Platform P>
[[gnu::noinline]] walked walk(P &platform, sockaddr_in *addr, walk_options options) {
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

}  // namespace myaddr

#endif
