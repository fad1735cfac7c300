// SPDX-License-Identifier: MIT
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

// The message of a failed request, whose errno is still current, and the
// end of the process.  Out of line, so that what a message needs stays out
// of the call's frame.
template <class Platform>
[[noreturn, gnu::noinline, gnu::cold]] void fail(Platform &platform, const char *what) {
  int request_errno = errno;
  platform.prepare_message();
  errno = request_errno;
  std::perror(what);
  std::exit(1);
}

template <class Platform>
[[noreturn, gnu::noinline, gnu::cold]] void fail_list_request(Platform &platform) {
  int request_errno = errno;
  platform.prepare_message();
  platform.bind_catalogue();
  const char *text = dcgettext(MYADDR_TEXTDOMAIN, "get_myaddress: ioctl (get interface configuration)",
                               LC_MESSAGES);
  errno = request_errno;
  std::perror(text);
  std::exit(1);
}

template <class Platform>
void scan(Platform &platform, sockaddr_in *addr) {
  int fd = platform.open_socket();
  if (fd < 0) fail(platform, "get_myaddress: socket");

  alignas(ifreq) char list[list_size];
  ifconf ifc;
  ifc.ifc_len = list_size;
  ifc.ifc_buf = list;
  if (platform.get_list(fd, ifc) < 0) fail_list_request(platform);

  const char *entry = list;
  for (int left = ifc.ifc_len; left >= record_size; left -= record_size, entry += record_size) {
    // The flags reply overwrites the address, so ask on a copy and read the
    // family from the list entry.
    ifreq copy;
    std::memcpy(&copy, entry, sizeof copy);
    if (platform.get_flags(fd, copy) < 0) fail(platform, "get_myaddress: ioctl");
    if (!(copy.ifr_flags & IFF_UP)) continue;
    sa_family_t family;
    std::memcpy(&family, entry + family_offset, sizeof family);
    if (family != AF_INET) continue;
    std::memcpy(addr, entry + addr_offset, sizeof *addr);
    addr->sin_port = htons(portmapper_port);
    break;
  }
  platform.close_socket(fd);
}

}  // namespace myaddr

#endif
