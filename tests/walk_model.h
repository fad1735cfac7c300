// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The selection rule stated on its own, to check the walk against on many
// fabricated lists: the property test draws them, the fuzzer decodes them.
#ifndef MYADDR_TESTS_WALK_MODEL_H
#define MYADDR_TESTS_WALK_MODEL_H

#include <string>
#include <vector>

#include "fake_platform.h"

namespace myaddr_test {

struct walk {
  std::vector<listed> records;  // at most list_capacity
  int reported_len = 0;         // at most one partial record past the records
  int fail_flags_at = -1;       // the flags request that fails, counted from 0
  std::vector<bool> vanished;   // by record: its interface has gone (ENODEV)
};

struct verdict {
  int flags_requests = 0;
  bool fails = false;
  int chosen = -1;
};

// Each whole record within the reported length, in order, is asked about
// once; the first that is up and listed as AF_INET wins; a record whose
// interface has gone is passed over; any other failed request ends the walk.
inline verdict model(const walk &w) {
  verdict v;
  int whole = w.reported_len / static_cast<int>(sizeof(ifreq));
  for (int i = 0; i < whole; ++i) {
    ++v.flags_requests;
    if (i == w.fail_flags_at) {
      v.fails = true;
      break;
    }
    if (static_cast<std::size_t>(i) < w.vanished.size() && w.vanished[static_cast<std::size_t>(i)]) continue;
    const listed &r = w.records[static_cast<std::size_t>(i)];
    if ((r.flags & IFF_UP) && r.family == AF_INET) {
      v.chosen = i;
      break;
    }
  }
  return v;
}

inline fake_platform platform_for(const walk &w) {
  fake_platform platform;
  platform.records = w.records;
  platform.reported_len = w.reported_len;
  platform.fail_flags_at = w.fail_flags_at;
  for (std::size_t i = 0; i < w.vanished.size() && i < w.records.size(); ++i)
    if (w.vanished[i]) platform.vanished.push_back(w.records[i].name);
  return platform;
}

// Runs the walk on a case that the model says does not fail; what differs
// from the model, or nothing.
inline std::string differences(const walk &w, const verdict &v) {
  sockaddr_in sin;
  std::memset(&sin, marker, sizeof sin);
  int requests;
  {
    fake_platform platform = platform_for(w);
    myaddr::scan(platform, &sin);
    requests = platform.flags_calls;
  }
  std::string got(reinterpret_cast<const char *>(&sin), sizeof sin);
  std::string want = v.chosen < 0 ? std::string(sizeof sin, static_cast<char>(marker))
                                  : result_for(w.records, static_cast<std::size_t>(v.chosen));
  std::string diff;
  if (requests != v.flags_requests)
    diff += "flags requests: " + std::to_string(requests) + ", model " + std::to_string(v.flags_requests) + "; ";
  if (got != want) diff += "result differs from the model's (chosen " + std::to_string(v.chosen) + ")";
  return diff;
}

}  // namespace myaddr_test

#endif
