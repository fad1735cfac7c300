// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The two exports.
#include "myaddr.h"

#include "system_platform.h"

namespace {

// Each call's work, out of line: between its entry and its return an
// export runs only its own code, the two cancellation functions (reached
// at their own address) and this, so that while the caller's type may
// still be asynchronous it passes through no linker stub, where most
// targets have no unwind entry.
[[gnu::noinline]] void get_or_exit_held(sockaddr_in *addr) {
  myaddr::system_platform platform;
  myaddr::get_or_exit(platform, addr);
}

[[gnu::noinline]] int get_held(sockaddr_in *addr, unsigned int flags) {
  myaddr::system_platform platform;
  return myaddr::get(platform, addr, flags);
}

}  // namespace

// Nor the stack protector's check on the way out, after the caller's type
// is back: its failure branch calls __stack_chk_fail through a stub.
// Under -fstack-protector-strong an export gets the check although its
// frame holds no array, since the two saved values' addresses are passed
// out.  GCC before 11 (Debian 11's compiler, on every architecture) lacks
// the attribute and keeps the check; its branch is taken only once the
// frame has been overwritten, and the process ends there.
#if defined(__has_attribute) && __has_attribute(no_stack_protector)
#define MYADDR_UNGUARDED __attribute__((no_stack_protector))
#else
#define MYADDR_UNGUARDED
#endif

extern "C" [[gnu::visibility("default")]] MYADDR_UNGUARDED void get_myaddress(sockaddr_in *addr) {
  myaddr::cancellation_held held;
  get_or_exit_held(addr);
}

extern "C" [[gnu::visibility("default")]] MYADDR_UNGUARDED int myaddr_get(sockaddr_in *addr, unsigned int flags) {
  myaddr::cancellation_held held;
  return get_held(addr, flags);
}
