// SPDX-License-Identifier: MIT
// Where the message catalogue of this code lies: found from the file that
// holds the code, as the kernel mapped it, on the way to the one translated
// message.  It runs on the failure path, on whatever small stack the caller
// has left, so it reads in small pieces and keeps one path on its frame.
#ifndef MYADDR_CATALOGUE_H
#define MYADDR_CATALOGUE_H

#include <climits>
#include <cstdint>

namespace myaddr {

using path_buffer = char[PATH_MAX];

// The pathname of the file mapped at address `at`, from /proc/self/maps:
// false where there is none (an anonymous mapping, no /proc) or it does not
// fit.
bool mapped_file(std::uintptr_t at, path_buffer &path);

// The directory to bind the domain to: the directory of the file mapped at
// `code`, then `relative`, where that directory exists; else `configured`.
// In a secure-execution process, whoever starts it chose its files, so
// only `configured`.  `dir` holds the result where it is not `configured`.
const char *catalogue_dir(std::uintptr_t code, const char *relative, const char *configured, bool secure,
                          path_buffer &dir);

// Whether nobody has bound the domain.  A binding to gettext's default
// directory answers as no binding does, and counts as none.
bool domain_unbound(const char *domain);

}  // namespace myaddr

#endif
