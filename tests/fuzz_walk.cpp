// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// libFuzzer: both calls' walk against the model on lists decoded from the
// input.  get_myaddress's failing requests end the process, so they are
// left to the property test; myaddr_get's return.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "walk_model.h"

using namespace myaddr_test;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  std::size_t at = 0;
  auto next = [&]() -> unsigned { return at < size ? data[at++] : 0u; };
  static const sa_family_t families[] = {AF_INET, AF_INET6, AF_PACKET, AF_UNSPEC, 1};
  constexpr unsigned record = sizeof(ifreq);

  walk w;
  unsigned count = (next() | next() << 8) % (list_capacity + 1);
  for (unsigned i = 0; i < count && at < size; ++i) {
    unsigned kind = next();
    auto flags = static_cast<short>(next() | next() << 8);
    w.records.push_back({"if" + std::to_string(i), families[kind % 5], static_cast<in_addr_t>(i), flags});
    w.vanished.push_back(kind / 5 % 8 == 0);  // its interface has gone
  }
  unsigned most = std::min<unsigned>(static_cast<unsigned>(w.records.size()) * record + record - 1,
                                     myaddr::list_size);
  w.reported_len = static_cast<int>((next() | next() << 8) % (most + 1));
  unsigned more = next();
  w.flags = (next() | next() << 8 | next() << 16 | next() << 24) & myaddr::known_flags;

  std::string diff = differences(w, model(w));
  if (!diff.empty()) {
    std::fprintf(stderr, "get_myaddress's walk differs from the model: %s\n", diff.c_str());
    std::abort();
  }
  // myaddr_get returns from a failed request too.
  if (more & 0x20 && w.reported_len >= static_cast<int>(record)) w.fail_flags_at = static_cast<int>(next() % (static_cast<unsigned>(w.reported_len) / record));
  diff = get_differences(w);
  if (!diff.empty()) {
    std::fprintf(stderr, "myaddr_get's walk differs from the model: %s\n", diff.c_str());
    std::abort();
  }
  return 0;
}
