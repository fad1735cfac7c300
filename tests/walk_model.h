// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The selection rule stated on its own, to check the walk against on many
// fabricated lists: the property test draws them, the fuzzer decodes them.
#ifndef MYADDR_TESTS_WALK_MODEL_H
#define MYADDR_TESTS_WALK_MODEL_H

#include <algorithm>
#include <string>
#include <vector>

#include "fake_platform.h"

namespace myaddr_test {

struct walk {
  std::vector<listed> records;  // at most list_capacity
  int reported_len = 0;         // at most one partial record past the records
  int fail_flags_at = -1;       // the flags request that fails, counted from 0
  std::vector<bool> vanished;   // by record: its interface has gone (ENODEV)
  unsigned flags = 0;           // myaddr_get's
};

struct verdict {
  int flags_requests = 0;
  bool fails = false;
  int chosen = -1;
  int returns = 0;            // myaddr_get's result
  int err = 0;                // and its errno when it is -1
};

// What each flag of myaddr_get asks: to pass over the interfaces whose
// flags hold `passes_over`.  Every known flag has its row, so that a new
// one is drawn, and modelled, by itself.
struct flag_rule {
  unsigned flag;
  short passes_over;
};
inline constexpr flag_rule flag_rules[] = {{MYADDR_NO_LOOPBACK, IFF_LOOPBACK}};
static_assert([] {
  unsigned ruled = 0;
  for (const flag_rule &r : flag_rules) ruled |= r.flag;
  return ruled == myaddr::known_flags;
}(), "the model states the rule of each flag in known_flags, and of no other");

// Each whole record within the reported length, in order, is asked about
// once; the first that is up and listed as AF_INET wins, unless a flag's
// rule passes it over; a record whose interface has gone is passed over;
// any other failed request ends the walk.  For myaddr_get (`get`), a list that left no room for one more
// record and holds nothing that qualifies is ENOBUFS.  One list request, always.
inline verdict model(const walk &w, unsigned flags = 0, bool get = false) {
  constexpr int size = static_cast<int>(sizeof(ifreq));
  verdict v;
  int whole = w.reported_len / size;
  for (int i = 0; i < whole; ++i) {
    ++v.flags_requests;
    if (i == w.fail_flags_at) {
      v.fails = true;
      break;
    }
    if (static_cast<std::size_t>(i) < w.vanished.size() && w.vanished[static_cast<std::size_t>(i)]) continue;
    const listed &r = w.records[static_cast<std::size_t>(i)];
    bool passed_over = false;
    for (const flag_rule &rule : flag_rules)
      if ((flags & rule.flag) && (r.flags & rule.passes_over)) passed_over = true;
    if ((r.flags & IFF_UP) && !passed_over && r.family == AF_INET) {
      v.chosen = i;
      break;
    }
  }
  if (v.fails) {
    v.returns = -1;
    v.err = ENXIO;
  } else if (v.chosen >= 0) {
    v.returns = 1;
  } else if (get && w.reported_len + size > myaddr::list_size) {
    v.returns = -1;
    v.err = ENOBUFS;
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

// What differs between a call's requests, record and errno and the model's.
inline std::string compare(const walk &w, const verdict &v, const fake_platform &platform, const sockaddr_in &sin,
                           int err) {
  std::string got(reinterpret_cast<const char *>(&sin), sizeof sin);
  std::string want = v.chosen < 0 ? std::string(sizeof sin, static_cast<char>(marker))
                                  : result_for(w.records, static_cast<std::size_t>(v.chosen));
  auto lists = std::count(platform.calls.begin(), platform.calls.end(), "list");
  std::string diff;
  if (platform.flags_calls != v.flags_requests)
    diff += "flags requests: " + std::to_string(platform.flags_calls) + ", model " +
            std::to_string(v.flags_requests) + "; ";
  if (lists != 1) diff += std::to_string(lists) + " list requests; ";
  if (got != want) diff += "result differs from the model's (chosen " + std::to_string(v.chosen) + "); ";
  int want_errno = v.returns < 0 ? v.err : errno_marker;
  if (err != want_errno) diff += "errno " + std::to_string(err) + ", model " + std::to_string(want_errno) + "; ";
  return diff;
}

// Runs get_myaddress's walk on a case that the model says does not fail;
// what differs from the model, or nothing.
inline std::string differences(const walk &w, const verdict &v) {
  sockaddr_in sin;
  std::memset(&sin, marker, sizeof sin);
  fake_platform platform = platform_for(w);
  errno = errno_marker;
  myaddr::get_or_exit(platform, &sin);
  return compare(w, v, platform, sin, errno);
}

// Runs myaddr_get's walk with the case's flags, failing or not; what differs
// from the model, or nothing.  The fake checks that the socket was closed.
inline std::string get_differences(const walk &w) {
  verdict v = model(w, w.flags, true);
  sockaddr_in sin;
  std::memset(&sin, marker, sizeof sin);
  fake_platform platform = platform_for(w);
  errno = errno_marker;
  int returned = myaddr::get(platform, &sin, w.flags);
  std::string diff = compare(w, v, platform, sin, errno);
  if (returned != v.returns)
    diff += "returned " + std::to_string(returned) + ", model " + std::to_string(v.returns);
  return diff;
}

}  // namespace myaddr_test

#endif
