// SPDX-License-Identifier: MIT
// myaddr: print this host's port mapper address as get_myaddress() finds it.
#include <arpa/inet.h>
#include <getopt.h>
#include <libintl.h>
#include <myaddr.h>

#include <cerrno>
#include <cstdio>

#include "lookup.h"
#include "message_locale.h"

namespace {

constexpr int status_usage = 2;
constexpr int status_no_interface = 3;
constexpr int status_list_cut_off = 4;

const char command[] = "myaddr";

const char usage[] = "Usage: myaddr [--uaddr]\n";

const char help[] =
    "Print the IPv4 address of the first interface that is up, with the\n"
    "port mapper's port (111), as ADDRESS:PORT.\n"
    "\n"
    "  -u, --uaddr        print the universal address (RFC 1833) instead\n"
    "  -n, --no-loopback  pass over loopback interfaces\n"
    "  -h, --help         show this help and exit\n"
    "  -V, --version      show the version and exit\n"
    "\n"
    "Exit status: 0 on success, 1 if an interface request failed or the\n"
    "output could not be written, 2 on a usage error, 3 if no interface\n"
    "is up with an IPv4 address, 4 (with --no-loopback) if none is among\n"
    "those listed and the interface list was cut off.\n";

// No two long options share a first letter, so no abbreviation of one is
// ambiguous.
const option options[] = {
    {"uaddr", no_argument, nullptr, 'u'},
    {"no-loopback", no_argument, nullptr, 'n'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// What getopt_long would have said about the option just refused, but
// under the command's name instead of the path it was started by.  The
// wording and its translations are the C library's own: getopt's messages
// live in the "libc" text domain.
void complain_about_option(const char *given) {
  myaddr::read_message_locale();
  if (optopt == 0) {  // no such long option; `given` is as typed, "--" and all
    std::fprintf(stderr, dgettext("libc", "%s: unrecognized option '%s%s'\n"), command, "", given);
    return;
  }
  for (const option *o = options; o->name; ++o) {
    if (o->val == optopt) {  // a known long option, given an argument
      std::fprintf(stderr, dgettext("libc", "%s: option '%s%s' doesn't allow an argument\n"), command,
                   "--", o->name);
      return;
    }
  }
  std::fprintf(stderr, dgettext("libc", "%s: invalid option -- '%c'\n"), command, optopt);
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
  opterr = 0;  // complain_about_option() speaks instead
  bool uaddr = false, no_loopback = false;
  for (int c; (c = getopt_long(argc, argv, "unhV", options, nullptr)) != -1;) {
    switch (c) {
      case 'u':
        uaddr = true;
        break;
      case 'n':
        no_loopback = true;
        break;
      case 'h':
        return finish_output(std::printf("%s%s", usage, help) >= 0);
      case 'V':
        return finish_output(std::puts("myaddr " MYADDR_VERSION) >= 0);
      default:
        complain_about_option(argv[optind - 1]);
        std::fputs(usage, stderr);
        return status_usage;
    }
  }
  if (optind < argc) {
    std::fprintf(stderr, "myaddr: unexpected argument '%s'\n%s", argv[optind], usage);
    return status_usage;
  }

  sockaddr_in addr{};
  if (no_loopback) {
    // myaddr_get's walk, reporting a failed request as get_myaddress does.
    myaddr::answer found = myaddr::command_lookup(&addr, MYADDR_NO_LOOPBACK);
    if (found == myaddr::answer::cut_off) {
      std::fputs("myaddr: the interface list was cut off, and no interface in it other than loopback is up "
                 "with an IPv4 address\n",
                 stderr);
      return status_list_cut_off;
    }
    if (found == myaddr::answer::none) {
      std::fputs("myaddr: no interface other than loopback is up with an IPv4 address\n", stderr);
      return status_no_interface;
    }
  } else {
    get_myaddress(&addr);
  }
  if (addr.sin_family != AF_INET) {
    std::fputs("myaddr: no interface is up with an IPv4 address\n", stderr);
    return status_no_interface;
  }

  char host[INET_ADDRSTRLEN];
  inet_ntop(AF_INET, &addr.sin_addr, host, sizeof host);
  unsigned port = ntohs(addr.sin_port);
  int printed = uaddr ? std::printf("%s.%u.%u\n", host, port >> 8, port & 0xffu)
                      : std::printf("%s:%u\n", host, port);
  return finish_output(printed >= 0);
}
