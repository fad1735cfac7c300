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
#ifndef MYADDR_SCAN_H
#define MYADDR_SCAN_H

#include <arpa/inet.h>
#include <libintl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <clocale>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// Which step of a walk failed, and the errno its request set.
enum class step : int { none, socket, list, flags };
struct failure {
  step what;
  int err;
};

// The walk: the socket, the list and the flags requests, and the choice.
// Out of line, and handing a failure back instead of reporting it, so that
// its frame (the list and a record) is gone before a message is printed:
// a failure is then reported on any stack on which a call can succeed.
//
// A flags request that fails with ENODEV names an interface that no longer
// exists (renamed or removed since the list was taken): it is not up, and
// the walk goes on.  Any other failure ends the walk with the socket left
// open: the process is about to end.
template <class Platform>
[[gnu::noinline]] failure walk(Platform &platform, sockaddr_in *addr) {
  int fd = platform.open_socket();
  if (fd < 0) return {step::socket, errno};

  alignas(ifreq) char list[list_size];
  ifconf ifc;
  ifc.ifc_len = list_size;
  ifc.ifc_buf = list;
  if (platform.get_list(fd, ifc) < 0) return {step::list, errno};

  const char *entry = list;
  for (int left = ifc.ifc_len; left >= record_size; left -= record_size, entry += record_size) {
    // The flags reply overwrites the address, so ask on a copy and read the
    // family from the list entry.
    ifreq copy;
    std::memcpy(&copy, entry, sizeof copy);
    if (platform.get_flags(fd, copy) < 0) {
      if (errno == ENODEV) continue;
      return {step::flags, errno};
    }
    if (!(copy.ifr_flags & IFF_UP)) continue;
    sa_family_t family;
    std::memcpy(&family, entry + family_offset, sizeof family);
    if (family != AF_INET) continue;
    std::memcpy(addr, entry + addr_offset, sizeof *addr);
    addr->sin_port = htons(portmapper_port);
    break;
  }
  platform.close_socket(fd);
  return {step::none, 0};
}

// The message of a failed walk, with the errno of its request, and the end
// of the process.  Only the list request's message is translated.
template <class Platform>
[[noreturn, gnu::noinline, gnu::cold]] void report(Platform &platform, failure f) {
  platform.prepare_message();
  const char *text = "get_myaddress: ioctl";
  if (f.what == step::socket) text = "get_myaddress: socket";
  if (f.what == step::list) {
    platform.bind_catalogue();
    text = dcgettext(MYADDR_TEXTDOMAIN, "get_myaddress: ioctl (get interface configuration)", LC_MESSAGES);
  }
  errno = f.err;
  std::perror(text);
  std::exit(1);
}

template <class Platform>
void scan(Platform &platform, sockaddr_in *addr) {
  failure f = walk(platform, addr);
  if (f.what != step::none) report(platform, f);
}

}  // namespace myaddr

#endif
