// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// myaddr: print this host's port mapper address as get_myaddress() finds it.
#include <arpa/inet.h>
#include <getopt.h>
#include <libintl.h>
#include <myaddr.h>

#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>

#include "catalogue.h"
#include "lookup.h"
#include "message_locale.h"
#include "myaddr_name.h"
#include "options.h"

namespace {

constexpr int status_usage = 2;
constexpr int status_no_interface = 3;
constexpr int status_list_cut_off = 4;

const char command[] = "myaddr";

const char help_intro[] =
    "Print the IPv4 address of the first interface that is up, with the\n"
    "port mapper's port (111), as ADDRESS:PORT.\n"
    "\n";

const char help_end[] =
    "\n"
    "Exit status: 0 on success, 1 if an interface request failed or the\n"
    "output could not be written, 2 on a usage error, 3 if no interface\n"
    "is up with an IPv4 address, 4 if none is among those listed and the\n"
    "interface list may have been cut off.\n";

// The help: the usage line, then a line for each option of the table.
bool print_help() {
  if (std::printf("%s%s", myaddr_cli::usage, help_intro) < 0) return false;
  for (const myaddr_cli::row &o : myaddr_cli::table)
    if (std::printf("  -%c, --%-*s  %s\n", o.letter, myaddr_cli::name_width, o.name, o.help) < 0) return false;
  return std::fputs(help_end, stdout) >= 0;
}

using myaddr_cli::options;
using myaddr_cli::usage;

// The C library's own complaint about the first refused option, in its own
// words: a second parse, from the start, with getopt's messages on.  getopt
// names the program by argv[0], which becomes the command's name instead
// of the path it was started by.
void complain_about_option(int argc, char **argv) {
  argv[0] = const_cast<char *>(command);
  optind = 0;  // a full restart, on glibc and musl alike
  opterr = 1;
  for (int c = 0; c != '?' && c != -1;) c = getopt_long(argc, argv, myaddr_cli::short_options.data(), options, nullptr);
}

// A usage error: its complaint and the usage line, in the caller's language
// where the catalogue translates the usage line, else in English
// throughout.  The locale is read only here, on the way to the message.
template <class Complaint>
int usage_error(Complaint complain) {
  myaddr::read_message_locale();
  myaddr::bind_domain(MYADDR_TEXTDOMAIN, reinterpret_cast<std::uintptr_t>(&complain_about_option),
                      MYADDR_RELATIVE_LOCALEDIR, MYADDR_LOCALEDIR);
  const char *line = dgettext(MYADDR_TEXTDOMAIN, usage);
  if (line == usage) std::setlocale(LC_MESSAGES, "C");
  complain();
  std::fputs(line, stderr);
  return status_usage;
}

// Ends the output: status 0 if all of it was written, else the reason on
// standard error and status 1.  A print can fail by itself: on a terminal
// the stream is line-buffered, the write happens inside the print, and the
// text it could not write is dropped, leaving a flush nothing to fail on.
// What is still buffered is written by fclose, which also reports a close
// that fails.
int finish_output(bool printed) {
  int error = printed ? 0 : errno;
  if (std::fclose(stdout) != 0 && error == 0) error = errno;
  if (error == 0) return 0;
  myaddr::read_message_locale();
  errno = error;
  std::perror("myaddr: write error");
  return 1;
}

}  // namespace

int main(int argc, char **argv) {
  opterr = 0;  // a refused option is complained about in its language
  bool uaddr = false, no_loopback = false;
  for (int c; (c = getopt_long(argc, argv, myaddr_cli::short_options.data(), options, nullptr)) != -1;) {
    switch (c) {
      case 'u':
        uaddr = true;
        break;
      case 'n':
        no_loopback = true;
        break;
      case 'h':
        return finish_output(print_help());
      case 'V':
        return finish_output(std::puts("myaddr " MYADDR_VERSION) >= 0);
      default:
        return usage_error([=] { complain_about_option(argc, argv); });
    }
  }
  if (optind < argc) {
    return usage_error([given = argv[optind]] {
      std::fprintf(stderr, dgettext(MYADDR_TEXTDOMAIN, "myaddr: unexpected argument '%s'\n"), given);
    });
  }

  // get_myaddress's walk, with -n passing loopback over, telling a list cut
  // off from the one reply, and reporting a failed request as get_myaddress
  // does: without -n, the very requests of get_myaddress.
  sockaddr_in addr{};
  switch (myaddr_cli::lookup(&addr, no_loopback ? MYADDR_NO_LOOPBACK : 0)) {
    case myaddr::answer::found:
      break;
    case myaddr::answer::cut_off:
      std::fputs(no_loopback ? "myaddr: the interface list may have been cut off, and no interface in it other than loopback "
                               "is up with an IPv4 address\n"
                             : "myaddr: the interface list may have been cut off, and no interface in it is up with an IPv4 "
                               "address\n",
                 stderr);
      return status_list_cut_off;
    case myaddr::answer::none:
      std::fputs(no_loopback ? "myaddr: no interface other than loopback is up with an IPv4 address\n"
                             : "myaddr: no interface is up with an IPv4 address\n",
                 stderr);
      return status_no_interface;
  }

  char host[INET_ADDRSTRLEN];
  inet_ntop(AF_INET, &addr.sin_addr, host, sizeof host);
  unsigned port = ntohs(addr.sin_port);
  int printed = uaddr ? std::printf("%s.%u.%u\n", host, port >> 8, port & 0xffu)
                      : std::printf("%s:%u\n", host, port);
  return finish_output(printed >= 0);
}
