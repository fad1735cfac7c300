// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The walk, run on fabricated interface lists: the cases the kernel cannot
// produce on demand, and exact counts of the requests made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "child.h"
#include "fake_platform.h"

namespace {

using myaddr_test::fake_platform;
using myaddr_test::ipv4;
using myaddr_test::listed;
using myaddr_test::marker;
using myaddr_test::run_child;

const bool reporting = (fake_platform::report = [](const std::string &p) { ADD_FAILURE() << p; }, true);

constexpr short down = IFF_BROADCAST | IFF_RUNNING | IFF_MULTICAST;
constexpr short up = IFF_UP | down;

sockaddr_in marked() {
  sockaddr_in sin;
  std::memset(&sin, marker, sizeof sin);
  return sin;
}

std::string bytes_of(const sockaddr_in &sin) {
  return std::string(reinterpret_cast<const char *>(&sin), sizeof sin);
}

struct walk_case {
  const char *title;
  std::vector<listed> records;
  int reported_len;
  std::vector<std::string> calls;
  int chosen;  // index into records, or -1: the caller's record stays as it was
};

void PrintTo(const walk_case &c, std::ostream *os) { *os << c.title; }

class Walk : public testing::TestWithParam<walk_case> {};

TEST_P(Walk, AsksAndChoosesAsListed) {
  const walk_case &c = GetParam();
  sockaddr_in result = marked();
  {
    fake_platform platform;
    platform.records = c.records;
    platform.reported_len = c.reported_len;
    myaddr::scan(platform, &result);
    EXPECT_EQ(platform.calls, c.calls);
  }
  EXPECT_EQ(bytes_of(result), c.chosen < 0 ? bytes_of(marked())
                                           : myaddr_test::result_for(c.records, static_cast<std::size_t>(c.chosen)));
}

const std::string socket_ = "socket", list_ = "list", close_ = "close";
std::string flags(const char *name) { return std::string("flags ") + name; }
const int half = myaddr::record_size / 2;

INSTANTIATE_TEST_SUITE_P(
    Lists, Walk,
    testing::Values(
        walk_case{"Empty", {}, -1, {socket_, list_, close_}, -1},
        walk_case{"FirstQualifies",
                  {{"eth0", AF_INET, ipv4("192.0.2.1"), up}, {"eth1", AF_INET, ipv4("198.51.100.1"), up}},
                  -1, {socket_, list_, flags("eth0"), close_}, 0},
        walk_case{"AllDown",
                  {{"lo", AF_INET, ipv4("127.0.0.1"), IFF_LOOPBACK},
                   {"eth0", AF_INET, ipv4("192.0.2.1"), down},
                   {"eth1", AF_INET, ipv4("198.51.100.1"), down}},
                  -1, {socket_, list_, flags("lo"), flags("eth0"), flags("eth1"), close_}, -1},
        walk_case{"UpButNotIpv4Skipped",
                  {{"six0", AF_INET6, ipv4("192.0.2.8"), up}, {"eth0", AF_INET, ipv4("192.0.2.9"), up}},
                  -1, {socket_, list_, flags("six0"), flags("eth0"), close_}, 1},
        // IFF_UP alone puts 1 where the copy's family was: the family must
        // come from the list entry.
        walk_case{"FamilyReadFromListEntry",
                  {{"eth0", AF_INET, ipv4("203.0.113.5"), IFF_UP}},
                  -1, {socket_, list_, flags("eth0"), close_}, 0},
        walk_case{"LoopbackQualifiesLikeAnyOther",
                  {{"lo", AF_INET, ipv4("127.0.0.1"), IFF_UP | IFF_LOOPBACK | IFF_RUNNING},
                   {"eth0", AF_INET, ipv4("192.0.2.1"), up}},
                  -1, {socket_, list_, flags("lo"), close_}, 0},
        walk_case{"FirstQualifyingAfterRejections",
                  {{"eth0", AF_INET, ipv4("192.0.2.1"), down},
                   {"six0", AF_INET6, ipv4("192.0.2.2"), up},
                   {"eth1", AF_INET, ipv4("198.51.100.7"), up},
                   {"eth2", AF_INET, ipv4("203.0.113.1"), up}},
                  -1, {socket_, list_, flags("eth0"), flags("six0"), flags("eth1"), close_}, 2},
        walk_case{"TrailingPartialRecordIgnored",
                  {{"eth0", AF_INET, ipv4("192.0.2.1"), down}, {"eth1", AF_INET, ipv4("198.51.100.1"), up}},
                  myaddr::record_size + half, {socket_, list_, flags("eth0"), close_}, -1},
        walk_case{"LengthShorterThanOneRecord",
                  {{"eth0", AF_INET, ipv4("192.0.2.1"), up}},
                  half, {socket_, list_, close_}, -1}),
    [](const testing::TestParamInfo<walk_case> &info) { return std::string(info.param.title); });

struct flags_failure_case {
  const char *title;
  int err;
  int status;
  std::string err_text;
  std::string calls;
};

void PrintTo(const flags_failure_case &c, std::ostream *os) { *os << c.title; }

class WalkFlagsFailure : public testing::TestWithParam<flags_failure_case> {};

// The second record's flags request fails.  ENODEV says that its interface
// has gone since the list was taken: not up, so the walk goes on to the
// third, which qualifies.  Any other error ends the process.
TEST_P(WalkFlagsFailure, VanishedInterfaceSkippedOtherErrorsEndTheProcess) {
  const flags_failure_case &c = GetParam();
  auto result = run_child([&] {
    std::setlocale(LC_ALL, "C");
    sockaddr_in sin = marked();
    {
      fake_platform platform;
      platform.echo = true;
      platform.records = {{"eth0", AF_INET, ipv4("192.0.2.1"), down},
                          {"eth1", AF_INET, ipv4("192.0.2.2"), up},
                          {"eth2", AF_INET, ipv4("192.0.2.3"), up}};
      platform.fail_flags_at = 1;
      platform.flags_errno = c.err;
      myaddr::scan(platform, &sin);
      bool third = bytes_of(sin) == myaddr_test::result_for(platform.records, 2);
      std::fputs(third ? "chose eth2\n" : "chose another\n", stdout);
    }  // the fake checks here that the socket was closed
  });
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.err, c.err_text);
  EXPECT_EQ(result.out, c.calls);
}

const std::string asked_two = "socket\nlist\nflags eth0\nflags eth1\n";

// No further record asked about where the process ends, and the socket
// left to the process's end.
INSTANTIATE_TEST_SUITE_P(
    Errors, WalkFlagsFailure,
    testing::Values(
        flags_failure_case{"NoSuchDeviceSkipsTheRecord", ENODEV, 0, "",
                           asked_two + "flags eth2\nclose\nchose eth2\n"},
        flags_failure_case{"PermissionEndsTheProcess", EPERM, 1,
                           std::string("get_myaddress: ioctl: ") + std::strerror(EPERM) + "\n", asked_two},
        flags_failure_case{"NoSuchDeviceOrAddressEndsTheProcess", ENXIO, 1,
                           std::string("get_myaddress: ioctl: ") + std::strerror(ENXIO) + "\n", asked_two}),
    [](const testing::TestParamInfo<flags_failure_case> &info) { return std::string(info.param.title); });

}  // namespace
