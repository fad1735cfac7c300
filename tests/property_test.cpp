// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// Both calls' walk against the model on thousands of lists drawn from a
// fixed seed.  A walk that differs from the model differs within its first
// few lists; the counts below say the draw reached every path often.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "child.h"
#include "walk_model.h"

namespace {

using namespace myaddr_test;

const bool reporting = (fake_platform::report = [](const std::string &p) { ADD_FAILURE() << p; }, true);

class draw {
 public:
  explicit draw(unsigned seed) : rng_(seed) {}
  int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool one_in(int n) { return between(1, n) == 1; }

  walk list() {
    static const sa_family_t families[] = {AF_INET, AF_INET, AF_INET, AF_INET6, AF_PACKET, AF_UNSPEC, 1};
    constexpr int size = static_cast<int>(sizeof(ifreq));
    walk w;
    int count = one_in(4) ? between(0, static_cast<int>(list_capacity)) : between(0, 8);
    if (one_in(8)) count = static_cast<int>(list_capacity);  // a full list
    bool few_up = one_in(3);  // so that full lists often hold none that qualifies
    for (int i = 0; i < count; ++i) {
      short flags = static_cast<short>(between(0, 0xffff) & ~IFF_UP);
      if (few_up ? one_in(400) : one_in(3)) flags = static_cast<short>(flags | IFF_UP);
      w.records.push_back({"if" + std::to_string(i), families[between(0, 6)],
                           static_cast<in_addr_t>(between(0, 0x7fffffff)), flags});
    }
    int whole = count * size;
    switch (between(0, 2)) {
      case 0: w.reported_len = whole; break;
      case 1: w.reported_len = whole + between(1, size - 1); break;  // a partial record
      case 2: w.reported_len = between(0, whole); break;             // fewer than written
    }
    w.reported_len = std::min(w.reported_len, myaddr::list_size);
    if (w.reported_len >= size && one_in(4)) w.fail_flags_at = between(0, w.reported_len / size - 1);
    if (one_in(3))
      for (int i = 0; i < count; ++i) w.vanished.push_back(one_in(4));
    for (unsigned bit = 1; bit != 0; bit <<= 1)  // each known flag, half the time
      if ((myaddr::known_flags & bit) && one_in(2)) w.flags |= bit;
    return w;
  }

 private:
  std::mt19937 rng_;
};

TEST(WalkProperty, MatchesTheModel) {
  draw d(20261230);
  int failing = 0, cut_off = 0, passed_over = 0;
  for (int n = 0; n < 2000; ++n) {
    walk w = d.list();
    // myaddr_get: in this process, whatever the case; nothing ends it.
    ASSERT_EQ(get_differences(w), "") << "list " << n << ", myaddr_get";
    verdict g = model(w, w.flags, true);
    if (g.returns < 0 && g.err == ENOBUFS) ++cut_off;
    if (w.flags != 0 && g.chosen != model(w).chosen) ++passed_over;
    verdict v = model(w);
    if (!v.fails) {
      ASSERT_EQ(differences(w, v), "") << "list " << n;
      continue;
    }
    // A failing request ends the process: run it in a child that echoes
    // the requests it makes.
    ++failing;
    outcome result = run_child([&] {
      std::setlocale(LC_ALL, "C");
      fake_platform platform = platform_for(w);
      platform.echo = true;
      sockaddr_in sin;
      myaddr::get_or_exit(platform, &sin);
    });
    ASSERT_EQ(result.status, 1) << "list " << n;
    ASSERT_EQ(result.err, std::string("get_myaddress: ioctl: ") + std::strerror(ENXIO) + "\n") << "list " << n;
    std::size_t requests = 0;
    for (std::size_t at = 0; (at = result.out.find("\nflags ", at)) != std::string::npos; ++at) ++requests;
    ASSERT_EQ(requests, static_cast<std::size_t>(v.flags_requests)) << "list " << n;
  }
  // The draw must reach the failure path, lists cut off and loopback passed
  // over often enough to mean something.
  EXPECT_GT(failing, 200);
  EXPECT_GT(cut_off, 10);
  EXPECT_GT(passed_over, 100);
}

}  // namespace
