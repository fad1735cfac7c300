// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The language a test's child process prints its messages in: German from
// the build's own copy of the C library's UTF-8 locale (which every glibc
// honours LANGUAGE in), or English.
#ifndef MYADDR_TESTS_LANGUAGE_H
#define MYADDR_TESTS_LANGUAGE_H

#include <clocale>
#include <cstdlib>

namespace myaddr_test {

enum class language { english, german };

inline void set_language(language lang) {
  if (lang == language::german) {
    setenv("LANGUAGE", "de", 1);
    setenv("LOCPATH", MYADDR_TEST_LOCPATH, 1);
    std::setlocale(LC_ALL, MYADDR_TEST_LOCALE);
  } else {
    unsetenv("LANGUAGE");
    std::setlocale(LC_ALL, "C");
  }
}

}  // namespace myaddr_test

#endif
