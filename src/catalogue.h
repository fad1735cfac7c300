// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// Where the message catalogue of this code lies: found from the file that
// holds the code, as the kernel mapped it, on the way to the one translated
// message.  It runs on the failure path, on whatever small stack the caller
// has left, so it reads in small pieces and keeps one path on its frame.
#ifndef MYADDR_CATALOGUE_H
#define MYADDR_CATALOGUE_H

#include <fcntl.h>
#include <libintl.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>

namespace myaddr {

using path_buffer = char[PATH_MAX];

// Internal linkage: the code this is compiled into (the library, or the
// command that carries the library's code) defines no symbol of its own
// beside get_myaddress, even as a static library.
namespace {

// One line of /proc/self/maps at a time, a character at a time:
//   START-END PERMS OFFSET DEV INODE   PATHNAME
// The pathname, which may hold blanks, runs to the end of the line.
class maps_line {
 public:
  maps_line(std::uintptr_t at, path_buffer &path) : at_(at), path_(path) {}

  enum result { more, found, not_found };

  result take(char c) {
    if (c == '\n') return end_line();
    if (!ranged_) return range(c);
    if (field_ == path_field) return path_char(c);
    bool blank = c == ' ';
    if (!blank && blank_before_) ++field_;
    blank_before_ = blank;
    return field_ == path_field ? path_char(c) : more;
  }

 private:
  static constexpr int path_field = 5;

  static int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  }

  result range(char c) {
    if (c == '-') {
      in_end_ = true;
    } else if (c == ' ') {
      ranged_ = true;
      blank_before_ = true;
      holds_ = low_ <= at_ && at_ < high_;
    } else {
      int digit = hex(c);
      if (digit < 0) return not_found;
      std::uintptr_t &bound = in_end_ ? high_ : low_;
      bound = bound * 16 + static_cast<std::uintptr_t>(digit);
    }
    return more;
  }

  result path_char(char c) {
    if (!holds_) return more;
    if (length_ + 1 == sizeof path_) return not_found;
    path_[length_++] = c;
    return more;
  }

  result end_line() {
    if (holds_) {
      path_[length_] = '\0';
      return length_ > 0 && path_[0] == '/' ? found : not_found;
    }
    low_ = high_ = 0;
    in_end_ = ranged_ = holds_ = blank_before_ = false;
    field_ = 0;
    return more;
  }

  std::uintptr_t at_;
  path_buffer &path_;
  std::uintptr_t low_ = 0, high_ = 0;
  bool in_end_ = false, ranged_ = false, holds_ = false, blank_before_ = false;
  int field_ = 0;  // counted from the range, 0
  std::size_t length_ = 0;
};

maps_line::result read_maps(int fd, maps_line &line) {
  char piece[64];
  for (;;) {
    ssize_t n = read(fd, piece, sizeof piece);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return maps_line::not_found;
    for (ssize_t i = 0; i < n; ++i) {
      maps_line::result r = line.take(piece[i]);
      if (r != maps_line::more) return r;
    }
  }
}

// Copies text into dir from at on, its NUL included; false where it does
// not fit.
bool put(path_buffer &dir, std::size_t at, const char *text) {
  for (;; ++at, ++text) {
    if (at == sizeof dir) return false;
    dir[at] = *text;
    if (*text == '\0') return true;
  }
}

// The pathname of the file mapped at address `at`, from /proc/self/maps:
// false where there is none (an anonymous mapping, no /proc) or it does not
// fit.
bool mapped_file(std::uintptr_t at, path_buffer &path) {
  int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  maps_line line(at, path);
  bool found = read_maps(fd, line) == maps_line::found;
  close(fd);
  return found;
}

// The directory to bind the domain to: the directory of the file mapped at
// `code`, then `relative`, where that directory exists; else `configured`.
// In a secure-execution process, whoever starts it chose its files, so
// only `configured`.  `dir` holds the result where it is not `configured`.
const char *catalogue_dir(std::uintptr_t code, const char *relative, const char *configured, bool secure,
                          path_buffer &dir) {
  if (secure || relative == nullptr || !mapped_file(code, dir)) return configured;
  const char *slash = std::strrchr(dir, '/');
  std::size_t end = static_cast<std::size_t>(slash - dir) + 1;
  if (!put(dir, end, relative) || access(dir, F_OK) != 0) return configured;
  return dir;
}

// Whether nobody has bound the domain.  A binding to gettext's default
// directory answers as no binding does, and counts as none.
bool domain_unbound(const char *domain) {
  const char *bound = bindtextdomain(domain, nullptr);
  // musl answers a null pointer for a domain that nobody bound, where glibc
  // answers its default directory.
  if (bound == nullptr) return true;
  const char *never = bindtextdomain("myaddr-never-bound", nullptr);
  return never != nullptr && std::strcmp(bound, never) == 0;
}

// Binds the domain, unless the program has, to the directory catalogue_dir
// finds from the file mapped at `code`.
inline void bind_domain(const char *domain, std::uintptr_t code, const char *relative, const char *configured) {
  if (!domain_unbound(domain)) return;
  path_buffer dir;
  bindtextdomain(domain, catalogue_dir(code, relative, configured, getauxval(AT_SECURE) != 0, dir));
}

}  // namespace

}  // namespace myaddr

#endif
