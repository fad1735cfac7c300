// SPDX-License-Identifier: MIT
#include "myaddr.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "scan.h"

namespace {

struct system_platform {
  static int open_socket() { return ::socket(AF_INET, SOCK_DGRAM, 0); }
  static int get_list(int fd, ifconf &ifc) { return ::ioctl(fd, SIOCGIFCONF, &ifc); }
  static int get_flags(int fd, ifreq &ifr) { return ::ioctl(fd, SIOCGIFFLAGS, &ifr); }
  static void close_socket(int fd) { ::close(fd); }
};

// Bound at load, so that a caller's own bindtextdomain() later still wins.
[[gnu::constructor]] void bind_catalogue() { bindtextdomain(MYADDR_TEXTDOMAIN, MYADDR_LOCALEDIR); }

}  // namespace

extern "C" [[gnu::visibility("default")]] void get_myaddress(sockaddr_in *addr) {
  system_platform platform;
  myaddr::scan(platform, addr);
}
