// SPDX-License-Identifier: MIT
#include "myaddr.h"

#include <dlfcn.h>
#include <link.h>
#include <pthread.h>
#include <sys/auxv.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <climits>

#include "message_locale.h"
#include "scan.h"

#ifndef MYADDR_LOCALEDIR
#define MYADDR_LOCALEDIR "/usr/share/locale"
#endif

namespace {

#ifdef MYADDR_RELATIVE_LOCALEDIR
// Copies text into dir from at on, its NUL included; false where it does not
// fit.
bool put(char (&dir)[PATH_MAX], std::size_t at, const char *text) {
  for (;; ++at, ++text) {
    if (at == sizeof dir) return false;
    dir[at] = *text;
    if (*text == '\0') return true;
  }
}
#endif

// The catalogue directory beside this code: the directory of the file that
// holds it, then the relative path from there.  False where there is none.
bool catalogue_beside_code(char (&dir)[PATH_MAX]) {
#ifdef MYADDR_RELATIVE_LOCALEDIR
  static const char anchor = 0;
  Dl_info info;
  void *map = nullptr;
  if (dladdr1(&anchor, &info, &map, RTLD_DL_LINKMAP) == 0 || map == nullptr) return false;
  const char *file = static_cast<const link_map *>(map)->l_name;
  // The main program has no name in its map: the path it was run by.
  if (file[0] == '\0') file = reinterpret_cast<const char *>(getauxval(AT_EXECFN));
  if (file == nullptr || !put(dir, 0, file)) return false;
  std::size_t end = 0;
  for (std::size_t i = 0; dir[i] != '\0'; ++i)
    if (dir[i] == '/') end = i + 1;
  return end != 0 && put(dir, end, MYADDR_RELATIVE_LOCALEDIR) && access(dir, F_OK) == 0;
#else
  (void)dir;
  return false;
#endif
}

struct system_platform {
  static int open_socket() { return ::socket(AF_INET, SOCK_DGRAM, 0); }
  static int get_list(int fd, ifconf &ifc) { return ::ioctl(fd, SIOCGIFCONF, &ifc); }
  static int get_flags(int fd, ifreq &ifr) { return ::ioctl(fd, SIOCGIFFLAGS, &ifr); }
  static void close_socket(int fd) { ::close(fd); }

  // The command carries this code, and reads its locale only when there is
  // a message to print in it: a start that prints an address reads none.
  static void prepare_message() {
#ifdef MYADDR_LOCALE_ON_FAILURE
    myaddr::read_message_locale();
#endif
  }

  // Only on the way to the translated message, so that loading the library
  // and a call that succeeds do no gettext work.  A binding the program made
  // itself wins.
  static void bind_catalogue() {
    const char *bound = bindtextdomain(MYADDR_TEXTDOMAIN, nullptr);
    const char *unbound = bindtextdomain(MYADDR_TEXTDOMAIN "-unbound", nullptr);
    if (bound == nullptr || unbound == nullptr || std::strcmp(bound, unbound) != 0) return;
    char dir[PATH_MAX];
    bindtextdomain(MYADDR_TEXTDOMAIN, catalogue_beside_code(dir) ? dir : MYADDR_LOCALEDIR);
  }
};

// close(2) and perror's write(2) are cancellation points: a cancellation
// acted on there would leak the socket, or end the thread before a failure
// is reported.  So a call is not one; a pending cancellation is acted on at
// the caller's next cancellation point.  The type is made deferred first,
// while nothing is held yet: an asynchronous cancellation already on its way
// when the state is disabled can still be acted on (glibc 2.36 does), inside
// the call.  Where the C library keeps the thread functions apart (glibc
// before 2.34), its own two are forwarders that return 0 without writing the
// old values in a process without libpthread, where no thread can be
// cancelled: the values start as that process's own.
class cancellation_held {
 public:
  cancellation_held() {
    pthread_setcanceltype(PTHREAD_CANCEL_DEFERRED, &saved_type_);
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &saved_);
  }
  ~cancellation_held() {
    pthread_setcancelstate(saved_, nullptr);
    if (saved_type_ != PTHREAD_CANCEL_DEFERRED) pthread_setcanceltype(saved_type_, nullptr);
  }
  cancellation_held(const cancellation_held &) = delete;
  cancellation_held &operator=(const cancellation_held &) = delete;

 private:
  int saved_ = PTHREAD_CANCEL_ENABLE;
  int saved_type_ = PTHREAD_CANCEL_DEFERRED;
};

}  // namespace

extern "C" [[gnu::visibility("default")]] void get_myaddress(sockaddr_in *addr) {
  cancellation_held held;
  system_platform platform;
  myaddr::scan(platform, addr);
}
