// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// A platform of fabricated interface lists, for running the walk on cases the
// kernel cannot produce on demand.  It answers flags requests the way the
// kernel does (the flags overwrite the start of the union in place) and
// reports whatever the walk does that the real calls would not allow.
#ifndef MYADDR_TESTS_FAKE_PLATFORM_H
#define MYADDR_TESTS_FAKE_PLATFORM_H

// The sanitizers' interface, where the compiler ships it (GCC for m68k and
// hppa has no sanitizer runtime, and no header): without it the list is
// not poisoned, as it is not in a build without AddressSanitizer.
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "markers.h"
#include "get_myaddress.h"
#include "myaddr_get.h"

namespace myaddr_test {

struct listed {
  std::string name;
  sa_family_t family;
  in_addr_t addr;  // network byte order
  short flags;
};

inline in_addr_t ipv4(const char *text) {
  in_addr a{};
  inet_pton(AF_INET, text, &a);
  return a.s_addr;
}

inline constexpr std::size_t list_capacity = myaddr::list_size / sizeof(ifreq);

// The record as a list entry holds it: the port and sin_zero carry bytes of
// their own, so a result that is not copied whole shows.
inline ifreq entry_for(const listed &r, std::size_t index) {
  ifreq ifr;
  std::memset(&ifr, 0, sizeof ifr);
  std::strncpy(ifr.ifr_name, r.name.c_str(), IFNAMSIZ - 1);
  sockaddr_in sin;
  std::memset(&sin, 0, sizeof sin);
  sin.sin_family = r.family;
  sin.sin_port = htons(0x1234);
  sin.sin_addr.s_addr = r.addr;
  for (std::size_t i = 0; i < sizeof sin.sin_zero; ++i)
    sin.sin_zero[i] = static_cast<unsigned char>(0xA0 + index + i);
  std::memcpy(&ifr.ifr_addr, &sin, sizeof sin);
  return ifr;
}

// What the caller's record must hold when records[chosen] wins.
inline std::string result_for(const std::vector<listed> &records, std::size_t chosen) {
  ifreq ifr = entry_for(records[chosen], chosen);
  std::string bytes(reinterpret_cast<const char *>(&ifr.ifr_addr), sizeof(sockaddr_in));
  bytes[2] = '\x00';
  bytes[3] = '\x6F';
  return bytes;
}

class fake_platform {
 public:
  // Where the fake's complaints go: a test failure, or an abort.
  static inline void (*report)(const std::string &problem) = nullptr;

  std::vector<listed> records;  // the kernel's whole list; what fits is written
  int reported_len = -1;  // what the list request reports; -1: the whole records written
  int socket_errno = 0;   // socket fails with it
  int list_errno = 0;     // the list request fails with it
  int fail_flags_at = -1;
  int flags_errno = ENXIO;
  std::vector<std::string> vanished;  // names whose flags request fails with ENODEV
  // The interfaces as they are when the flags are asked, by name, where
  // names changed hands after the list was taken; empty: as listed.
  std::vector<listed> renamed;
  bool echo = false;  // write each call to stdout, for runs that end in exit()
  std::vector<std::string> calls;
  int flags_calls = 0;

  ~fake_platform() {
    if (open_ != 0) complain("the socket was not closed");
  }

  int open_socket() {
    log("socket");
    if (socket_errno != 0) {
      errno = socket_errno;
      return -1;
    }
    ++open_;
    return fd_;
  }

  // Past the records it lists, the buffer holds a record that would qualify
  // (and under AddressSanitizer, poison): a walk that reads beyond the
  // reported length shows.
  int get_list(int fd, ifconf &ifc) {
    log("list");
    if (fd != fd_) complain("list request on another descriptor");
    if (lists_++ != 0) complain("a second list request");
    if (list_errno != 0) {
      errno = list_errno;
      return -1;
    }
    if (ifc.ifc_len != myaddr::list_size) complain("list length is not 8192");
    if (reinterpret_cast<std::uintptr_t>(ifc.ifc_buf) % alignof(ifreq) != 0)
      complain("list buffer is not aligned for its records");
    list_ = ifc.ifc_buf;
    ifreq trap = entry_for({"trap", AF_INET, ipv4("203.0.113.99"), IFF_UP}, 0);
    for (std::size_t at = 0; at < list_capacity; ++at)
      std::memcpy(ifc.ifc_buf + at * sizeof trap, &trap, sizeof trap);
    std::size_t written = std::min(records.size(), list_capacity);
    for (std::size_t i = 0; i < written; ++i) {
      ifreq ifr = entry_for(records[i], i);
      std::memcpy(ifc.ifc_buf + i * sizeof ifr, &ifr, sizeof ifr);
    }
    ifc.ifc_len = reported_len < 0 ? static_cast<int>(written * sizeof(ifreq)) : reported_len;
    if (ifc.ifc_len >= 0 && ifc.ifc_len <= myaddr::list_size) {
      poisoned_ = static_cast<std::size_t>(myaddr::list_size - ifc.ifc_len);
      ASAN_POISON_MEMORY_REGION(list_ + ifc.ifc_len, poisoned_);
    }
    return 0;
  }

  int get_flags(int fd, ifreq &ifr) {
    log(std::string("flags ") + ifr.ifr_name);
    if (fd != fd_) complain("flags request on another descriptor");
    const char *at = reinterpret_cast<const char *>(&ifr);
    if (at >= list_ && at < list_ + myaddr::list_size) complain("flags asked on the list entry");
    if (flags_calls++ == fail_flags_at) {
      unpoison();  // the process ends, and its exit reuses this stack
      errno = flags_errno;
      return -1;
    }
    for (const std::string &gone : vanished) {
      if (gone != ifr.ifr_name) continue;
      errno = ENODEV;
      return -1;
    }
    if (std::strcmp(ifr.ifr_name, "trap") == 0) {
      ifr.ifr_flags = IFF_UP;
      return 0;
    }
    for (const listed &r : renamed.empty() ? records : renamed) {
      if (r.name != ifr.ifr_name) continue;
      ifr.ifr_flags = r.flags;
      return 0;
    }
    errno = ENODEV;
    return -1;
  }

  void close_socket(int fd) {
    log("close");
    if (fd != fd_) complain("closed another descriptor");
    unpoison();
    --open_;
  }

  void prepare_message() {}  // the locale is the test's own
  void bind_catalogue() { log("catalogue"); }

 private:
  void complain(const std::string &problem) {
    if (report) {
      report(problem);
    } else {
      std::fprintf(stderr, "fake platform: %s\n", problem.c_str());
      std::abort();
    }
  }

  void log(std::string call) {
    if (echo) {
      std::string line = call + "\n";
      if (write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        complain("echo failed");
    }
    calls.push_back(std::move(call));
  }

  void unpoison() {
    ASAN_UNPOISON_MEMORY_REGION(list_ + myaddr::list_size - poisoned_, poisoned_);
    poisoned_ = 0;
  }

  static constexpr int fd_ = 42;
  int open_ = 0;
  int lists_ = 0;
  const char *list_ = nullptr;
  std::size_t poisoned_ = 0;
};

}  // namespace myaddr_test

#endif
