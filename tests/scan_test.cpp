// The walk, run on fabricated interface lists: the cases the kernel cannot
// produce on demand, and exact counts of the requests made.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "child.h"
#include "scan.h"

namespace {

using myaddr_test::run_child;

constexpr short down = IFF_BROADCAST | IFF_RUNNING | IFF_MULTICAST;
constexpr short up = IFF_UP | down;

struct listed {
  const char *name;
  sa_family_t family;
  const char *ipv4;
  short flags;
};

// The record as a list entry holds it: the port and sin_zero carry bytes of
// their own, so a result that is not copied whole shows.
ifreq entry_for(const listed &r, int index) {
  ifreq ifr;
  std::memset(&ifr, 0, sizeof ifr);
  std::strncpy(ifr.ifr_name, r.name, IFNAMSIZ - 1);
  sockaddr_in sin;
  std::memset(&sin, 0, sizeof sin);
  sin.sin_family = r.family;
  sin.sin_port = htons(0x1234);
  inet_pton(AF_INET, r.ipv4, &sin.sin_addr);
  for (std::size_t i = 0; i < sizeof sin.sin_zero; ++i)
    sin.sin_zero[i] = static_cast<unsigned char>(0xA0 + index + static_cast<int>(i));
  std::memcpy(&ifr.ifr_addr, &sin, sizeof sin);
  return ifr;
}

// A platform that lists the given records and answers flags requests the way
// the kernel does: the flags overwrite the start of the union in place.
class fake_platform {
 public:
  std::vector<listed> records;
  int reported_len = -1;  // what the list request reports; -1: the whole records
  int fail_flags_at = -1;
  int flags_errno = ENXIO;
  bool echo = false;  // write each call to stdout, for runs that end in exit()
  std::vector<std::string> calls;

  ~fake_platform() { EXPECT_EQ(open_, 0) << "the socket was not closed"; }

  int open_socket() {
    log("socket");
    ++open_;
    return fd_;
  }

  int get_list(int fd, ifconf &ifc) {
    log("list");
    EXPECT_EQ(fd, fd_);
    EXPECT_EQ(ifc.ifc_len, 8192);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(ifc.ifc_buf) % alignof(ifreq), 0u);
    list_ = ifc.ifc_buf;
    int len = 0;
    for (std::size_t i = 0; i < records.size() && len + myaddr::record_size <= ifc.ifc_len; ++i) {
      ifreq ifr = entry_for(records[i], static_cast<int>(i));
      std::memcpy(ifc.ifc_buf + len, &ifr, sizeof ifr);
      len += myaddr::record_size;
    }
    ifc.ifc_len = reported_len < 0 ? len : reported_len;
    return 0;
  }

  int get_flags(int fd, ifreq &ifr) {
    log(std::string("flags ") + ifr.ifr_name);
    EXPECT_EQ(fd, fd_);
    const char *at = reinterpret_cast<const char *>(&ifr);
    EXPECT_TRUE(at < list_ || at >= list_ + myaddr::list_size) << "flags asked on the list entry";
    if (flags_calls_++ == fail_flags_at) {
      errno = flags_errno;
      return -1;
    }
    for (const listed &r : records) {
      if (std::strcmp(r.name, ifr.ifr_name) != 0) continue;
      ifr.ifr_flags = r.flags;
      return 0;
    }
    errno = ENODEV;
    return -1;
  }

  void close_socket(int fd) {
    log("close");
    EXPECT_EQ(fd, fd_);
    --open_;
  }

 private:
  void log(std::string call) {
    if (echo) {
      std::string line = call + "\n";
      EXPECT_EQ(write(STDOUT_FILENO, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    }
    calls.push_back(std::move(call));
  }

  static constexpr int fd_ = 42;
  int open_ = 0;
  int flags_calls_ = 0;
  const char *list_ = nullptr;
};

sockaddr_in marked() {
  sockaddr_in sin;
  std::memset(&sin, 0xA5, sizeof sin);
  return sin;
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

  unsigned char expected[sizeof result];
  if (c.chosen < 0) {
    std::memset(expected, 0xA5, sizeof expected);
  } else {
    ifreq ifr = entry_for(c.records[static_cast<std::size_t>(c.chosen)], c.chosen);
    std::memcpy(expected, &ifr.ifr_addr, sizeof expected);
    expected[2] = 0x00;
    expected[3] = 0x6F;
  }
  EXPECT_EQ(0, std::memcmp(&result, expected, sizeof expected))
      << testing::PrintToString(std::vector<unsigned char>(
             reinterpret_cast<unsigned char *>(&result),
             reinterpret_cast<unsigned char *>(&result) + sizeof result));
}

const std::string socket_ = "socket", list_ = "list", close_ = "close";
std::string flags(const char *name) { return std::string("flags ") + name; }
const int half = myaddr::record_size / 2;

INSTANTIATE_TEST_SUITE_P(
    Lists, Walk,
    testing::Values(
        walk_case{"Empty", {}, -1, {socket_, list_, close_}, -1},
        walk_case{"FirstQualifies",
                  {{"eth0", AF_INET, "192.0.2.1", up}, {"eth1", AF_INET, "198.51.100.1", up}},
                  -1, {socket_, list_, flags("eth0"), close_}, 0},
        walk_case{"AllDown",
                  {{"lo", AF_INET, "127.0.0.1", IFF_LOOPBACK},
                   {"eth0", AF_INET, "192.0.2.1", down},
                   {"eth1", AF_INET, "198.51.100.1", down}},
                  -1, {socket_, list_, flags("lo"), flags("eth0"), flags("eth1"), close_}, -1},
        walk_case{"UpButNotIpv4Skipped",
                  {{"six0", AF_INET6, "192.0.2.8", up}, {"eth0", AF_INET, "192.0.2.9", up}},
                  -1, {socket_, list_, flags("six0"), flags("eth0"), close_}, 1},
        // IFF_UP alone puts 1 where the copy's family was: the family must
        // come from the list entry.
        walk_case{"FamilyReadFromListEntry",
                  {{"eth0", AF_INET, "203.0.113.5", IFF_UP}},
                  -1, {socket_, list_, flags("eth0"), close_}, 0},
        walk_case{"LoopbackQualifiesLikeAnyOther",
                  {{"lo", AF_INET, "127.0.0.1", IFF_UP | IFF_LOOPBACK | IFF_RUNNING},
                   {"eth0", AF_INET, "192.0.2.1", up}},
                  -1, {socket_, list_, flags("lo"), close_}, 0},
        walk_case{"FirstQualifyingAfterRejections",
                  {{"eth0", AF_INET, "192.0.2.1", down},
                   {"six0", AF_INET6, "192.0.2.2", up},
                   {"eth1", AF_INET, "198.51.100.7", up},
                   {"eth2", AF_INET, "203.0.113.1", up}},
                  -1, {socket_, list_, flags("eth0"), flags("six0"), flags("eth1"), close_}, 2},
        walk_case{"TrailingPartialRecordIgnored",
                  {{"eth0", AF_INET, "192.0.2.1", down}, {"eth1", AF_INET, "198.51.100.1", up}},
                  myaddr::record_size + half, {socket_, list_, flags("eth0"), close_}, -1},
        walk_case{"LengthShorterThanOneRecord",
                  {{"eth0", AF_INET, "192.0.2.1", up}},
                  half, {socket_, list_, close_}, -1}),
    [](const testing::TestParamInfo<walk_case> &info) { return std::string(info.param.title); });

TEST(WalkFailure, FlagsFailingOnSecondRecordEndsTheProcess) {
  auto result = run_child([] {
    std::setlocale(LC_ALL, "C");
    fake_platform platform;
    platform.echo = true;
    platform.records = {{"eth0", AF_INET, "192.0.2.1", down},
                        {"eth1", AF_INET, "192.0.2.2", up},
                        {"eth2", AF_INET, "192.0.2.3", up}};
    platform.fail_flags_at = 1;
    sockaddr_in sin = marked();
    myaddr::scan(platform, &sin);
  });
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, std::string("get_myaddress: ioctl: ") + std::strerror(ENXIO) + "\n");
  // No further record asked about, and the socket left to the process's end.
  EXPECT_EQ(result.out, "socket\nlist\nflags eth0\nflags eth1\n");
}

}  // namespace
