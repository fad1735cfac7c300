// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The walk's Platform made of the real calls, and the cancellation held off
// around a call: for the two exports and for the command's lookup.
#ifndef MYADDR_SYSTEM_PLATFORM_H
#define MYADDR_SYSTEM_PLATFORM_H

#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstdint>

#include "cancellation_signal.h"
#include "catalogue.h"
#include "message_locale.h"
#include "walk.h"

#ifndef MYADDR_LOCALEDIR
#define MYADDR_LOCALEDIR "/usr/share/locale"
#endif

// A static library ends up wherever its user goes: it has no relative path.
#ifndef MYADDR_RELATIVE_LOCALEDIR
#define MYADDR_RELATIVE_LOCALEDIR nullptr
#endif

namespace myaddr {

// Internal linkage, as in catalogue.h: the code this is compiled into defines
// no symbol of its own beside the exports.
namespace {

// A failure's way to the end of the process goes through cancellation points
// of the C library's own (perror's write, the catalogue's open and read,
// exit's flushes and the program's exit handlers), where glibc 2.36 acts on
// an asynchronous cancellation whose signal was sent just before the call
// disabled cancellation.  Blocked in this thread, that signal can no longer
// arrive; the process ends without unblocking it.  The kernel's signal
// set, not the C library's larger one.
inline void block_cancellation_signal() {
  constexpr std::size_t word_bits = 8 * sizeof(unsigned long);
  unsigned long set[(_NSIG - 1) / word_bits] = {};
  set[(cancellation_signal - 1) / word_bits] = 1UL << ((cancellation_signal - 1) % word_bits);
  ::syscall(SYS_rt_sigprocmask, SIG_BLOCK, set, nullptr, sizeof set);
}

struct system_platform {
  // Close-on-exec: a program that another thread starts while a call runs
  // must not receive the call's socket.
  static int open_socket() { return ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0); }
  static int get_list(int fd, ifconf &ifc) { return ::ioctl(fd, SIOCGIFCONF, &ifc); }
  static int get_flags(int fd, ifreq &ifr) { return ::ioctl(fd, SIOCGIFFLAGS, &ifr); }
  // The system call itself: close(3) is a cancellation point, and glibc 2.36
  // acts there on an asynchronous cancellation sent just before the call
  // disabled cancellation.  syscall(2) is none.
  static void close_socket(int fd) { ::syscall(SYS_close, fd); }

  // The command carries this code, and reads its locale only when there is
  // a message to print in it: a start that prints an address reads none.
  static void prepare_message() {
    block_cancellation_signal();
#ifdef MYADDR_LOCALE_ON_FAILURE
    read_message_locale();
#endif
  }

  // Only on the way to the translated message, so that loading the library
  // and a call that succeeds do no gettext work.  A binding the program made
  // itself wins.  The catalogue lies beside the file that holds this code.
  [[gnu::noinline]] static void bind_catalogue() {
    bind_domain(MYADDR_TEXTDOMAIN, reinterpret_cast<std::uintptr_t>(&bind_catalogue),
                        MYADDR_RELATIVE_LOCALEDIR, MYADDR_LOCALEDIR);
  }
};

// The C library's function at its own address, read from the global offset
// table, rather than through a linker stub (PLT, .glink, .MIPS.stubs),
// which on most targets has no unwind entry: an asynchronous cancellation
// acted on there, before the call has made the type deferred, would end
// the thread without the caller's cleanup.  The empty asm keeps the
// compiler from folding the pointer back into a direct call.
template <class Function>
Function *unstubbed(Function *f) {
  asm("" : "+r"(f));
  return f;
}

// close(2) and perror's write(2) are cancellation points: a cancellation
// acted on there would leak the socket, or end the thread before a failure
// is reported.  So a call is not one; a pending cancellation is acted on at
// the caller's next cancellation point.  The type is made deferred first,
// while nothing is held yet: glibc 2.36's cancellation signal handler looks
// at the type alone (as a close through its wrapper, which marks the type
// asynchronous while cancellation is disabled, showed), so a signal
// arriving after the state was disabled but before the type was deferred
// would be acted on inside the call.  That window is the few instructions
// between the two calls; a cancellation there cannot be aimed at by a test,
// so no test sees this order matter.  Where the C library keeps the thread
// functions apart (glibc before 2.34), its own two are forwarders that
// return 0 without writing the old values in a process without libpthread,
// where no thread can be cancelled: the values start as that process's own.
class cancellation_held {
 public:
  cancellation_held() {
    unstubbed(pthread_setcanceltype)(PTHREAD_CANCEL_DEFERRED, &saved_type_);
    unstubbed(pthread_setcancelstate)(PTHREAD_CANCEL_DISABLE, &saved_);
  }
  ~cancellation_held() {
    unstubbed(pthread_setcancelstate)(saved_, nullptr);
    if (saved_type_ != PTHREAD_CANCEL_DEFERRED) unstubbed(pthread_setcanceltype)(saved_type_, nullptr);
  }
  cancellation_held(const cancellation_held &) = delete;
  cancellation_held &operator=(const cancellation_held &) = delete;

 private:
  int saved_ = PTHREAD_CANCEL_ENABLE;
  int saved_type_ = PTHREAD_CANCEL_DEFERRED;
};

}  // namespace
}  // namespace myaddr

// An export's work is out of line, in a function of its file's own: between
// its entry and its return an export runs only its own code, the two
// cancellation functions (reached at their own address) and that function,
// so that while the caller's type may still be asynchronous it passes
// through no linker stub, where most targets have no unwind entry.  Nor the
// stack protector's check on the way out, after the caller's type is back:
// its failure branch calls through a stub.  An export's frame holds no
// array, only the two saved values.  GCC before 11 lacks the attribute
// (Debian 11's cross compilers, whose m68k and ppc64 stubs have no unwind
// entry): there the optimize attribute turns the protector off.
#if defined(__has_attribute) && __has_attribute(no_stack_protector)
#define MYADDR_UNGUARDED __attribute__((no_stack_protector))
#elif defined(__GNUC__) && !defined(__clang__)
#define MYADDR_UNGUARDED __attribute__((optimize("no-stack-protector")))
#else
#define MYADDR_UNGUARDED
#endif

#endif
