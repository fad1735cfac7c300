// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// get_myaddress on the real kernel, each case in a network namespace of its
// own that the test builds with ip(8).  Addresses come from 127.0.0.0/8 and
// the documentation ranges; nothing is sent anywhere.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <myaddr.h>
#include <sys/ioctl.h>

#include <cstdint>
#include <cstring>
#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "case_title.h"
#include "child.h"
#include "netns_setup.h"

namespace {

using myaddr_test::outcome;
using myaddr_test::portmapper_of;
using myaddr_test::run_child;

const std::size_t fit = 8192 / sizeof(ifreq);

// The names the kernel lists, asked with room to spare, to check that a
// case's world is the one it means.
std::string listed_names() {
  std::vector<ifreq> room(4096);
  ifconf ifc;
  ifc.ifc_len = static_cast<int>(room.size() * sizeof(ifreq));
  ifc.ifc_req = room.data();
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0 || ioctl(fd, SIOCGIFCONF, &ifc) < 0) return "(list request failed)";
  close(fd);
  std::string names;
  // Appended piece by piece: g++ 12 at -O3 takes `" " + std::string(...)`
  // for an overlapping copy (-Wrestrict, a false alarm).
  for (std::size_t i = 0; i < static_cast<std::size_t>(ifc.ifc_len) / sizeof(ifreq); ++i) {
    if (!names.empty()) names += ' ';
    names += room[i].ifr_name;
  }
  return names;
}

// In a new namespace set up by the ip batch script, the caller's record
// (marked 0xA5) after the call, then the names listed.
outcome lookup_in_namespace(const std::string &script) {
  return run_child([&] {
    myaddr_test::enter_netns_with(script);
    sockaddr_in sin;
    std::memset(&sin, 0xA5, sizeof sin);
    get_myaddress(&sin);
    std::fwrite(&sin, sizeof sin, 1, stdout);
    std::fputs(listed_names().c_str(), stdout);
  });
}

std::string untouched() { return std::string(sizeof(sockaddr_in), '\xA5'); }

struct kernel_case {
  const char *title;
  const char *script;
  const char *listed;
  const char *chosen;  // nullptr: the caller's record stays as it was
};

void PrintTo(const kernel_case &c, std::ostream *os) { *os << c.title; }

class Kernel : public testing::TestWithParam<kernel_case> {};

TEST_P(Kernel, ChoosesTheFirstListedUpIpv4Interface) {
  const kernel_case &c = GetParam();
  outcome result = lookup_in_namespace(c.script);
  MYADDR_NEED_NAMESPACE(result);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  ASSERT_GE(result.out.size(), sizeof(sockaddr_in));
  EXPECT_EQ(result.out.substr(sizeof(sockaddr_in)), c.listed);
  EXPECT_EQ(result.out.substr(0, sizeof(sockaddr_in)),
            c.chosen ? portmapper_of(c.chosen) : untouched());
}

// a1 is listed before a2; its address is the higher one, so that neither
// order by address nor the last listed can pass for the first listed.
#define TWO_PAIRS                             \
  "link add a1 type veth peer name b1\n"      \
  "link add a2 type veth peer name b2\n"      \
  "addr add 198.51.100.1/24 dev a1\n"         \
  "addr add 192.0.2.1/24 dev a2\n"

INSTANTIATE_TEST_SUITE_P(
    Namespaces, Kernel,
    testing::Values(
        kernel_case{"FreshNamespaceListsNothing", "", "", nullptr},
        kernel_case{"EveryInterfaceDown", "addr add 127.0.0.1/8 dev lo\n" TWO_PAIRS, "lo a1 a2",
                    nullptr},
        kernel_case{"LoopbackUpAndFirst",
                    "link set lo up\n" TWO_PAIRS "link set a1 up\nlink set a2 up\n", "lo a1 a2",
                    "127.0.0.1"},
        kernel_case{"FirstOfSeveralUpWins", TWO_PAIRS "link set a1 up\nlink set a2 up\n", "a1 a2",
                    "198.51.100.1"},
        kernel_case{"DownInterfaceSkipped", TWO_PAIRS "link set a2 up\n", "a1 a2", "192.0.2.1"},
        // An address listed under a label that is neither its device's name
        // nor NAME:ALIAS has its flags asked by the label.  vb is up, but no
        // interface is called vbx: ENODEV, taken for one gone, and skipped.
        kernel_case{"LabelNamingNoInterfaceSkipped",
                    "link add vb type veth peer name wb\naddr add 192.0.2.1/24 dev vb label vbx\nlink set vb up\n",
                    "vbx", nullptr},
        // vc is down, but its address is labelled vcp, its up peer's name:
        // judged by vcp's flags, and chosen.
        kernel_case{"LabelNamingAnotherInterfaceJudgedByIt",
                    "link add vc type veth peer name vcp\naddr add 198.51.100.1/24 dev vc label vcp\n"
                    "link set vcp up\n",
                    "vcp", "198.51.100.1"}),
    myaddr_test::case_title{});

// The names of last_qualifies(records): a1 for all but the last, then a2.
std::string crowded_names(std::size_t records) {
  std::string names;
  for (std::size_t i = 1; i < records; ++i) names += "a1 ";
  return names + "a2";
}

// The addresses that fill a list past its end, on any platform's record
// size: distinct, valid, and only from the documentation ranges.
TEST(KernelList, FillerAddressesAreDocumentationAddresses) {
  std::set<std::string> seen;
  for (std::size_t n = 0; n <= fit; ++n) {
    std::string text = myaddr_test::filler_address(n);
    in_addr a;
    ASSERT_EQ(inet_pton(AF_INET, text.c_str(), &a), 1) << text;
    std::uint32_t host = ntohl(a.s_addr), net = host & 0xFFFFFF00u, last = host & 0xFFu;
    EXPECT_TRUE(net == 0xC0000200u || net == 0xC6336400u || net == 0xCB007100u) << text;
    EXPECT_TRUE(last >= 1 && last <= 254) << text;
    EXPECT_NE(text, "198.51.100.1") << "a2's address";
    EXPECT_TRUE(seen.insert(text).second) << text << " twice";
  }
}

TEST(KernelList, LastRecordThatFitsIsExamined) {
  outcome result = lookup_in_namespace(myaddr_test::last_qualifies(fit));
  MYADDR_NEED_NAMESPACE(result);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out.substr(sizeof(sockaddr_in)), crowded_names(fit));
  EXPECT_EQ(result.out.substr(0, sizeof(sockaddr_in)), portmapper_of("198.51.100.1"));
}

TEST(KernelList, RecordPastTheListIsNeverSeen) {
  outcome result = lookup_in_namespace(myaddr_test::last_qualifies(fit + 1));
  MYADDR_NEED_NAMESPACE(result);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out.substr(sizeof(sockaddr_in)), crowded_names(fit + 1));
  EXPECT_EQ(result.out.substr(0, sizeof(sockaddr_in)), untouched());
}

// An interface listed before the one that stays up is renamed back and
// forth while calls run: a call whose list names it under the name it just
// lost gets ENODEV for its flags, and must go on to the interface that
// stayed up.
TEST(KernelRename, InterfaceRenamedDuringCallsIsSkipped) {
  // A batch is short, so that the test ends soon after the calls that
  // make it: it is the calls during renames that count.
  constexpr int renames = 200;
  constexpr long enough_calls = 2000;
  outcome result = run_child([] {
    myaddr_test::enter_netns_with(
        "link add dA type veth peer name pA\naddr add 192.0.2.1/24 dev dA\n"
        "link add up0 type veth peer name p0\naddr add 203.0.113.1/24 dev up0\nlink set up0 up\n");
    const std::string expected = portmapper_of("203.0.113.1");
    std::string script;
    for (int i = 0; i < renames; ++i) script += "link set dA name dB\nlink set dB name dA\n";
    // The renames go on until the calls have met them often enough: a
    // slow machine (an emulator, a loaded host) makes fewer calls a batch.
    std::atomic<bool> done{false}, enough{false};
    bool renamed = true;
    std::thread renaming([&] {
      do renamed = myaddr_test::ip_batch(script);
      while (renamed && !enough);
      done = true;
    });
    long calls = 0, wrong = 0;
    while (!done) {
      sockaddr_in sin;
      std::memset(&sin, 0xA5, sizeof sin);
      get_myaddress(&sin);
      if (++calls == enough_calls) enough = true;
      if (std::memcmp(&sin, expected.data(), sizeof sin) != 0) ++wrong;
    }
    renaming.join();
    std::printf("renamed=%d wrong=%ld", renamed, wrong);
    std::fprintf(stderr, "%ld calls during renames there and back\n", calls);
  });
  MYADDR_NEED_NAMESPACE(result);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "renamed=1 wrong=0") << result.err;
}

}  // namespace
