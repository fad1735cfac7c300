// myaddr_count_calls RECORDS CALLS: calls get_myaddress CALLS times in a
// namespace whose list holds RECORDS entries, only the last qualifying; for
// counting instructions under callgrind.
#include <myaddr.h>

#include <cstdlib>

#include "namespaces.h"

int main(int argc, char **argv) {
  if (argc != 3) {
    std::fputs("usage: myaddr_count_calls RECORDS CALLS\n", stderr);
    return 2;
  }
  if (myaddr_bench::make_namespace(std::strtoul(argv[1], nullptr, 10)) < 0) return 77;
  sockaddr_in sin;
  for (long i = std::strtol(argv[2], nullptr, 10); i > 0; --i) get_myaddress(&sin);
  return sin.sin_port == htons(111) ? 0 : 1;
}
