// SPDX-License-Identifier: MIT
// myaddr: print this host's port mapper address as get_myaddress() finds it.
#include <arpa/inet.h>
#include <getopt.h>
#include <myaddr.h>

#include <clocale>
#include <cstdio>

namespace {

constexpr int status_usage = 2;
constexpr int status_no_interface = 3;

const char usage[] = "Usage: myaddr [--uaddr]\n";

const char help[] =
    "Print the IPv4 address of the first interface that is up, with the\n"
    "port mapper's port (111), as ADDRESS:PORT.\n"
    "\n"
    "  -u, --uaddr    print the universal address (RFC 1833) instead\n"
    "  -h, --help     show this help and exit\n"
    "  -V, --version  show the version and exit\n"
    "\n"
    "Exit status: 0 on success, 1 if an interface request failed,\n"
    "2 on a usage error, 3 if no interface is up with an IPv4 address.\n";

int finish_output() {
  if (std::fflush(stdout) == 0) return 0;
  std::perror("myaddr: write error");
  return 1;
}

}  // namespace

int main(int argc, char **argv) {
  // The only text that depends on the locale is the library's message and
  // its error description: their language and their character set.
  std::setlocale(LC_MESSAGES, "");
  std::setlocale(LC_CTYPE, "");

  static const option options[] = {
      {"uaddr", no_argument, nullptr, 'u'},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  bool uaddr = false;
  for (int c; (c = getopt_long(argc, argv, "uhV", options, nullptr)) != -1;) {
    switch (c) {
      case 'u':
        uaddr = true;
        break;
      case 'h':
        std::fputs(usage, stdout);
        std::fputs(help, stdout);
        return finish_output();
      case 'V':
        std::puts("myaddr " MYADDR_VERSION);
        return finish_output();
      default:
        std::fputs(usage, stderr);
        return status_usage;
    }
  }
  if (optind < argc) {
    std::fprintf(stderr, "myaddr: unexpected argument '%s'\n%s", argv[optind], usage);
    return status_usage;
  }

  sockaddr_in addr{};
  get_myaddress(&addr);
  if (addr.sin_family != AF_INET) {
    std::fputs("myaddr: no interface is up with an IPv4 address\n", stderr);
    return status_no_interface;
  }

  char host[INET_ADDRSTRLEN];
  inet_ntop(AF_INET, &addr.sin_addr, host, sizeof host);
  unsigned port = ntohs(addr.sin_port);
  if (uaddr)
    std::printf("%s.%u.%u\n", host, port >> 8, port & 0xffu);
  else
    std::printf("%s:%u\n", host, port);
  return finish_output();
}
