// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The locale that a message printed through the C library depends on: its
// language and its character set, and nothing else.  Read only on the way to
// a message by the command, which carries the library's code.
#ifndef MYADDR_MESSAGE_LOCALE_H
#define MYADDR_MESSAGE_LOCALE_H

#include <clocale>

namespace myaddr {

inline void read_message_locale() {
  std::setlocale(LC_MESSAGES, "");
  std::setlocale(LC_CTYPE, "");
}

}  // namespace myaddr

#endif
