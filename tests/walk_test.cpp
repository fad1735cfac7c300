// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The walk, run on fabricated interface lists: the cases the kernel cannot
// produce on demand, and exact counts of the requests made.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

#include "case_title.h"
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
    myaddr::get_or_exit(platform, &result);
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
    myaddr_test::case_title{});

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
      myaddr::get_or_exit(platform, &sin);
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
    myaddr_test::case_title{});

}  // namespace

namespace {

using myaddr_test::errno_marker;

// Which call runs the walk: get_myaddress's or myaddr_get's.
enum class call { get_myaddress, myaddr_get };

const char *name_of(call c) { return c == call::get_myaddress ? "get_myaddress" : "myaddr_get"; }

// Runs the call on the platform, the caller's record and errno marked
// beforehand; myaddr_get's result, or 2 for get_myaddress, which returns
// nothing.
int run(call c, fake_platform &platform, sockaddr_in &sin, unsigned flags = 0) {
  sin = marked();
  errno = errno_marker;
  if (c == call::myaddr_get) return myaddr::get(platform, &sin, flags);
  myaddr::get_or_exit(platform, &sin);
  return 2;
}

// ---------------------------------------------------------------------------
// errno as the caller left it

struct errno_case {
  const char *title;
  std::vector<listed> records;
  std::vector<std::string> vanished;
  int chosen;
};

void PrintTo(const errno_case &c, std::ostream *os) { *os << c.title; }

class ErrnoKept : public testing::TestWithParam<errno_case> {};

// A call that returns leaves errno as it found it, whatever its requests
// set on the way (ENODEV from an interface that went away above all).
TEST_P(ErrnoKept, CallThatReturnsLeavesErrnoAsTheCallerSetIt) {
  const errno_case &c = GetParam();
  for (call which : {call::get_myaddress, call::myaddr_get}) {
    SCOPED_TRACE(name_of(which));
    sockaddr_in sin;
    fake_platform platform;
    platform.records = c.records;
    platform.vanished = c.vanished;
    int returned = run(which, platform, sin);
    int err = errno;
    EXPECT_EQ(err, errno_marker) << std::strerror(err);
    if (which == call::myaddr_get) {
      EXPECT_EQ(returned, c.chosen < 0 ? 0 : 1);
    }
    EXPECT_EQ(bytes_of(sin), c.chosen < 0 ? bytes_of(marked())
                                          : myaddr_test::result_for(c.records, static_cast<std::size_t>(c.chosen)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ErrnoKept,
    testing::Values(
        errno_case{"EmptyList", {}, {}, -1},
        errno_case{"FirstQualifies", {{"eth0", AF_INET, ipv4("192.0.2.1"), up}}, {}, 0},
        errno_case{"NothingQualifies",
                   {{"eth0", AF_INET, ipv4("192.0.2.1"), down}, {"six0", AF_INET6, ipv4("192.0.2.2"), up}},
                   {}, -1},
        errno_case{"FoundAfterAVanishedInterface",
                   {{"gone", AF_INET, ipv4("192.0.2.1"), up}, {"eth0", AF_INET, ipv4("198.51.100.1"), up}},
                   {"gone"}, 1},
        errno_case{"NothingAfterAVanishedInterface",
                   {{"eth0", AF_INET, ipv4("192.0.2.1"), down}, {"gone", AF_INET, ipv4("198.51.100.1"), up}},
                   {"gone"}, -1}),
    myaddr_test::case_title{});

// ---------------------------------------------------------------------------
// A name that changes hands between the list and a flags request

struct rename_case {
  const char *title;
  std::vector<listed> records;  // the list as taken
  std::vector<listed> renamed;  // the interfaces, by name, when the flags are asked
  std::vector<std::string> calls;
  int chosen;
};

void PrintTo(const rename_case &c, std::ostream *os) { *os << c.title; }

class NameReused : public testing::TestWithParam<rename_case> {};

// The flags are asked by name, so a record is judged by whichever interface
// holds its name when its flags are asked, and its listed address is the
// answer if that interface is up: get_myaddress(3) states both outcomes.
TEST_P(NameReused, RecordJudgedByTheInterfaceThatHoldsItsNameNow) {
  const rename_case &c = GetParam();
  for (call which : {call::get_myaddress, call::myaddr_get}) {
    SCOPED_TRACE(name_of(which));
    sockaddr_in sin;
    fake_platform platform;
    platform.records = c.records;
    platform.renamed = c.renamed;
    int returned = run(which, platform, sin);
    if (which == call::myaddr_get) {
      EXPECT_EQ(returned, c.chosen < 0 ? 0 : 1);
    }
    EXPECT_EQ(platform.calls, c.calls);
    EXPECT_EQ(bytes_of(sin), c.chosen < 0 ? bytes_of(marked())
                                          : myaddr_test::result_for(c.records, static_cast<std::size_t>(c.chosen)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Swaps, NameReused,
    testing::Values(
        // d (down) and u (up) swap names right after the list: the flags
        // asked for d are u's, and d's address, of an interface never up,
        // is the answer.
        rename_case{"DownInterfacesAddressReturned",
                    {{"d", AF_INET, ipv4("192.0.2.1"), down}, {"u", AF_INET, ipv4("198.51.100.1"), up}},
                    {{"d", AF_INET, ipv4("198.51.100.1"), up}, {"u", AF_INET, ipv4("192.0.2.1"), down}},
                    {socket_, list_, flags("d"), close_}, 0},
        // The only up interface, u, swaps names with x, down and without an
        // IPv4 address (so never listed): the flags asked for u are x's, and
        // no interface qualifies although one was up throughout.
        rename_case{"NoAnswerAlthoughOneWasUp",
                    {{"u", AF_INET, ipv4("192.0.2.1"), up}},
                    {{"u", AF_INET6, 0, down}, {"x", AF_INET, ipv4("192.0.2.1"), up}},
                    {socket_, list_, flags("u"), close_}, -1}),
    myaddr_test::case_title{});

// ---------------------------------------------------------------------------
// myaddr_get

struct get_case {
  const char *title;
  std::vector<listed> records;
  unsigned flags;
  fake_platform setup;  // its failures and lengths; records are the case's
  std::vector<std::string> calls;
  int returns;
  int err;     // for -1
  int chosen;  // for 1
};

void PrintTo(const get_case &c, std::ostream *os) { *os << c.title; }

class Get : public testing::TestWithParam<get_case> {};

// Whatever happens the call returns, prints nothing and closes its socket
// (the fake checks); the record is written only with 1, and errno is the
// caller's unless it returns -1.
TEST_P(Get, ReturnsWhatItFoundAndClosesTheSocket) {
  const get_case &c = GetParam();
  sockaddr_in sin;
  int returned, err;
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  {
    fake_platform platform = c.setup;
    platform.records = c.records;
    returned = run(call::myaddr_get, platform, sin, c.flags);
    err = errno;
    EXPECT_EQ(platform.calls, c.calls);
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(returned, c.returns);
  EXPECT_EQ(err, c.returns < 0 ? c.err : errno_marker) << std::strerror(err);
  EXPECT_EQ(bytes_of(sin), c.returns == 1 ? myaddr_test::result_for(c.records, static_cast<std::size_t>(c.chosen))
                                          : bytes_of(marked()));
}

fake_platform failing(int fake_platform::*which, int err) {
  fake_platform p;
  p.*which = err;
  return p;
}

fake_platform flags_failing(int at, int err) {
  fake_platform p;
  p.fail_flags_at = at;
  p.flags_errno = err;
  return p;
}

const std::vector<listed> lo_then_eth0 = {{"lo", AF_INET, ipv4("127.0.0.1"), IFF_UP | IFF_LOOPBACK | IFF_RUNNING},
                                          {"eth0", AF_INET, ipv4("192.0.2.1"), up}};
const std::vector<listed> lo_alone = {{"lo", AF_INET, ipv4("127.0.0.1"), IFF_UP | IFF_LOOPBACK | IFF_RUNNING}};

// A list of `count` records, every one down, or the last that fits up: the
// kernel writes as many as fit (list_capacity) and leaves the rest out.
std::vector<listed> full_list(bool last_up, std::size_t count = myaddr_test::list_capacity) {
  std::vector<listed> records;
  for (std::size_t i = 0; i < count; ++i)
    records.push_back({"if" + std::to_string(i), AF_INET, ipv4("192.0.2.1"), down});
  if (last_up) records[std::min(count, myaddr_test::list_capacity) - 1].flags = up;
  return records;
}

// One list request, then a flags request for each of the first `examined`.
std::vector<std::string> full_list_calls(std::size_t examined = myaddr_test::list_capacity) {
  std::vector<std::string> calls = {socket_, list_};
  for (std::size_t i = 0; i < examined; ++i) calls.push_back("flags if" + std::to_string(i));
  calls.push_back(close_);
  return calls;
}

const int capacity = static_cast<int>(myaddr_test::list_capacity);
// The next free bit above the flags myaddr_get knows: a flag added later
// moves it.
constexpr unsigned first_unknown_flag = std::bit_floor(myaddr::known_flags) << 1;
using myaddr_test::list_capacity;

INSTANTIATE_TEST_SUITE_P(
    Cases, Get,
    testing::Values(
        get_case{"LoopbackFirstQualifies", lo_then_eth0, 0, {}, {socket_, list_, flags("lo"), close_}, 1, 0, 0},
        // IFF_LOOPBACK is in the flags reply: passing loopback over costs no
        // request of its own, only the next record's.
        get_case{"NoLoopbackTakesTheNextRecord", lo_then_eth0, MYADDR_NO_LOOPBACK, {},
                 {socket_, list_, flags("lo"), flags("eth0"), close_}, 1, 0, 1},
        get_case{"NoLoopbackOnLoopbackAloneFindsNone", lo_alone, MYADDR_NO_LOOPBACK, {},
                 {socket_, list_, flags("lo"), close_}, 0, 0, -1},
        get_case{"EmptyList", {}, 0, {}, {socket_, list_, close_}, 0, 0, -1},
        get_case{"UnknownFlagBeforeAnyRequest", lo_then_eth0, first_unknown_flag, {}, {}, -1, EINVAL, -1},
        get_case{"HighFlagBitUnknown", lo_then_eth0, 0x80000000u | MYADDR_NO_LOOPBACK, {}, {}, -1, EINVAL, -1},
        get_case{"SocketFails", lo_then_eth0, 0, failing(&fake_platform::socket_errno, EMFILE), {socket_}, -1,
                 EMFILE, -1},
        get_case{"ListFails", lo_then_eth0, 0, failing(&fake_platform::list_errno, EPERM), {socket_, list_, close_},
                 -1, EPERM, -1},
        get_case{"FlagsFailAfterARejection",
                 {{"eth0", AF_INET, ipv4("192.0.2.1"), down}, {"eth1", AF_INET, ipv4("192.0.2.2"), up}}, 0,
                 flags_failing(1, ENXIO), {socket_, list_, flags("eth0"), flags("eth1"), close_}, -1, ENXIO, -1},
        get_case{"VanishedInterfaceSkipped",
                 {{"eth0", AF_INET, ipv4("192.0.2.1"), up}, {"eth1", AF_INET, ipv4("192.0.2.2"), up}}, 0,
                 flags_failing(0, ENODEV), {socket_, list_, flags("eth0"), flags("eth1"), close_}, 1, 0, 1},
        // A list that left no room for one more record, none in it up: cut
        // off, whether the kernel had more (as here) or not, since one reply
        // cannot show which; and no second request asks.
        get_case{"ListLongerThanFitsFindsNone", full_list(false, list_capacity + 1), 0, {}, full_list_calls(), -1,
                 ENOBUFS, -1},
        get_case{"WholeListThatFillsTheBufferFindsNone", full_list(false), 0, {}, full_list_calls(), -1, ENOBUFS, -1},
        get_case{"ListLongerThanFitsFindsTheLastThatFits", full_list(true, list_capacity + 1), 0, {},
                 full_list_calls(), 1, 0, capacity - 1},
        get_case{"WholeListThatFillsTheBufferNoLoopback", full_list(false), MYADDR_NO_LOOPBACK, {}, full_list_calls(),
                 -1, ENOBUFS, -1},
        // Room for one more record: the list was whole.
        get_case{"ListOneShortOfFullFindsNone", full_list(false, list_capacity - 1), 0, {},
                 full_list_calls(list_capacity - 1), 0, 0, -1},
        get_case{"ListWithRoomLeftFindsNone",
                 {{"eth0", AF_INET, ipv4("192.0.2.1"), down}}, 0, {},
                 {socket_, list_, flags("eth0"), close_}, 0, 0, -1}),
    myaddr_test::case_title{});

// What get_myaddress's walk tells the command: a list that left no room for
// one more record and in which nothing qualified is cut off, known from the
// one list request alone, with or without loopback passed over.
struct answer_case {
  const char *title;
  std::vector<listed> records;
  myaddr::answer found;
  std::size_t examined;
};

void PrintTo(const answer_case &c, std::ostream *os) { *os << c.title; }

class Answer : public testing::TestWithParam<answer_case> {};

TEST_P(Answer, OneListRequestTellsACutOffList) {
  const answer_case &c = GetParam();
  for (bool skip_loopback : {false, true}) {
    SCOPED_TRACE(skip_loopback ? "loopback passed over" : "as get_myaddress");
    sockaddr_in sin = marked();
    fake_platform platform;
    platform.records = c.records;
    EXPECT_EQ(myaddr::get_or_exit(platform, &sin, {skip_loopback}), c.found);
    EXPECT_EQ(std::count(platform.calls.begin(), platform.calls.end(), list_), 1);
    EXPECT_EQ(platform.calls, full_list_calls(c.examined));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, Answer,
    testing::Values(answer_case{"LongerThanFits", full_list(false, list_capacity + 5), myaddr::answer::cut_off,
                                list_capacity},
                    answer_case{"WholeListFillsTheBuffer", full_list(false), myaddr::answer::cut_off, list_capacity},
                    answer_case{"FullLastUp", full_list(true, list_capacity + 1), myaddr::answer::found,
                                list_capacity},
                    answer_case{"OneShortOfFull", full_list(false, list_capacity - 1), myaddr::answer::none,
                                list_capacity - 1}),
    myaddr_test::case_title{});

}  // namespace
