// SPDX-License-Identifier: MIT
#include "myaddr.h"

#include <pthread.h>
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

// close(2) and perror's write(2) are cancellation points: a cancellation
// acted on there would leak the socket, or end the thread before a failure
// is reported.  So a call is not one; a pending cancellation is acted on at
// the caller's next cancellation point.  The type is made deferred first,
// while nothing is held yet: an asynchronous cancellation already on its way
// when the state is disabled can still be acted on (glibc 2.36 does), inside
// the call.
class cancellation_held {
 public:
  cancellation_held() {
    pthread_setcanceltype(PTHREAD_CANCEL_DEFERRED, &saved_type_);
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &saved_);
  }
  ~cancellation_held() {
    pthread_setcancelstate(saved_, nullptr);
    pthread_setcanceltype(saved_type_, nullptr);
  }
  cancellation_held(const cancellation_held &) = delete;
  cancellation_held &operator=(const cancellation_held &) = delete;

 private:
  int saved_;
  int saved_type_;
};

}  // namespace

extern "C" [[gnu::visibility("default")]] void get_myaddress(sockaddr_in *addr) {
  cancellation_held held;
  system_platform platform;
  myaddr::scan(platform, addr);
}
