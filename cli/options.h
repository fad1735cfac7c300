// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The command's options and its usage line: the one table, which the
// command parses its arguments with and the tests hold its complaints to a
// real getopt_long's with.  An option added here is parsed, listed among the
// possibilities of an ambiguous abbreviation and tested, without another
// edit.
#ifndef MYADDR_CLI_OPTIONS_H
#define MYADDR_CLI_OPTIONS_H

#include <getopt.h>

#include <array>
#include <cstddef>
#include <iterator>

namespace myaddr_cli {

inline constexpr option options[] = {
    {"uaddr", no_argument, nullptr, 'u'},
    {"no-loopback", no_argument, nullptr, 'n'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// getopt_long's short options, from the table: each letter, with ":" after
// one that requires an argument and "::" after one that may take one.
inline constexpr auto short_options = [] {
  std::array<char, 3 * std::size(options)> letters{};
  std::size_t n = 0;
  for (const option &o : options) {
    if (o.name == nullptr) break;
    letters[n++] = static_cast<char>(o.val);
    if (o.has_arg != no_argument) letters[n++] = ':';
    if (o.has_arg == optional_argument) letters[n++] = ':';
  }
  return letters;
}();

// The line that follows every complaint (translated, as the complaint is)
// and begins the help.
inline constexpr char usage[] = "Usage: myaddr [--uaddr] [--no-loopback]\n";

}  // namespace myaddr_cli

#endif
