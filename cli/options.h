// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The command's options: the one table, which the command parses its
// arguments with (and getopt_long words its complaints from), prints its
// help and usage line from.
#ifndef MYADDR_CLI_OPTIONS_H
#define MYADDR_CLI_OPTIONS_H

#include <getopt.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <string>

namespace myaddr_cli {

// One option.  A row added to the table gets by itself: its long name and
// letter parsed by getopt_long (and so its abbreviations), its place among
// the possibilities of an ambiguous abbreviation (getopt_long's own
// complaints), its line in --help, its part of the usage line where it has
// one, and the complaint tests, which hold each refused form of the command
// line to what a real getopt_long says with this table.  What it does
// is the one other edit, a case in main's switch (an unhandled letter is a
// usage error there).  The usage line is translated as a whole: a row with
// a usage part changes the line, whose translation po/de.po then needs
// (the catalogue_entries test says so; until it has one, the complaints of
// that language fall back to English, usage line and all).  The help text is English only, as all of --help.
struct row {
  const char *name;  // the long option, without "--"
  char letter;       // the short option
  int has_arg;       // no_argument, required_argument or optional_argument
  const char *usage;  // its part of the usage line, or nullptr for none
  const char *help;   // its line in --help, after the option's names
};

inline constexpr row table[] = {
    {"uaddr", 'u', no_argument, "[--uaddr]", "print the universal address (RFC 1833) instead"},
    {"no-loopback", 'n', no_argument, "[--no-loopback]", "pass over loopback interfaces"},
    {"help", 'h', no_argument, nullptr, "show this help and exit"},
    {"version", 'V', no_argument, nullptr, "show the version and exit"},
};

// getopt_long's long options, from the table, with the null row it ends at.
inline constexpr auto long_options = [] {
  std::array<option, std::size(table) + 1> rows{};
  for (std::size_t i = 0; i < std::size(table); ++i) rows[i] = {table[i].name, table[i].has_arg, nullptr, table[i].letter};
  rows[std::size(table)] = {nullptr, 0, nullptr, 0};
  return rows;
}();
inline constexpr const option *options = long_options.data();

// getopt_long's short options, from the table: each letter, with ":" after
// one that requires an argument and "::" after one that may take one.
inline constexpr auto short_options = [] {
  std::array<char, 3 * std::size(table) + 1> letters{};
  std::size_t n = 0;
  for (const row &o : table) {
    letters[n++] = o.letter;
    if (o.has_arg != no_argument) letters[n++] = ':';
    if (o.has_arg == optional_argument) letters[n++] = ':';
  }
  return letters;
}();

// The line that follows every complaint (translated, as the complaint is)
// and begins the help: "Usage: myaddr", each row's usage part after a
// space, and a newline.
inline constexpr char usage_start[] = "Usage: myaddr";

inline constexpr std::size_t usage_length = [] {
  std::size_t n = std::size(usage_start) - 1;
  for (const row &o : table)
    if (o.usage) n += 1 + std::char_traits<char>::length(o.usage);
  return n + 1;
}();

inline constexpr auto usage_line = [] {
  std::array<char, usage_length + 1> line{};
  std::size_t n = 0;
  auto append = [&](const char *text) {
    while (*text) line[n++] = *text++;
  };
  append(usage_start);
  for (const row &o : table) {
    if (!o.usage) continue;
    append(" ");
    append(o.usage);
  }
  append("\n");
  return line;
}();
inline constexpr const char *usage = usage_line.data();

// The width of the widest long name, for --help's column of texts.
inline constexpr int name_width = [] {
  std::size_t widest = 0;
  for (const row &o : table) widest = std::max(widest, std::char_traits<char>::length(o.name));
  return static_cast<int>(widest);
}();

}  // namespace myaddr_cli

#endif
