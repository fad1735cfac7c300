// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// myaddr_get on the real kernel: each case in a network namespace of its own
// built with ip(8), or with the descriptor limit refusing the socket.
// Addresses come from 127.0.0.0/8 and the documentation ranges; nothing is
// sent anywhere.
#include <bit>

#include "case_title.h"
#include "get.h"
#include "myaddr_get.h"

namespace {

const std::size_t fit = 8192 / sizeof(ifreq);

// The next free bit above the flags myaddr_get knows: a flag added later
// moves it.
constexpr unsigned first_unknown_flag = std::bit_floor(myaddr::known_flags) << 1;

// `count` /32 addresses on loopback, which stays down, listed first.
std::string on_loopback(std::size_t count) { return myaddr_test::fillers_on("lo", count); }

const std::string lo_up = "link set lo up\n";
const std::string &up_after = myaddr_test::second_link_up;

struct namespace_case {
  const char *title;
  std::string script;
  unsigned flags;
  int returned;
  int err;             // errno after the call: the marker unless it returned -1
  const char *chosen;  // nullptr: the record untouched
};

void PrintTo(const namespace_case &c, std::ostream *os) { *os << c.title; }

class GetKernel : public testing::TestWithParam<namespace_case> {};

TEST_P(GetKernel, ReturnsTheOutcomeAndKeepsTheProcess) {
  const namespace_case &c = GetParam();
  outcome result = run_child([&] {
    myaddr_test::enter_netns_with(c.script);
    std::string got = call(c.flags);
    std::fwrite(got.data(), 1, got.size(), stdout);
    std::fputs(" went on", stdout);
  });
  MYADDR_NEED_NAMESPACE(result);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, expect(c.returned, c.err, c.chosen ? portmapper_of(c.chosen) : untouched()) + " went on");
}

INSTANTIATE_TEST_SUITE_P(
    Namespaces, GetKernel,
    testing::Values(
        namespace_case{"LoopbackUp", lo_up, 0, 1, errno_marker, "127.0.0.1"},
        namespace_case{"LoopbackUpPassedOver", lo_up, MYADDR_NO_LOOPBACK, 0, errno_marker, nullptr},
        namespace_case{"LoopbackThenAnotherUpPassedOver", lo_up + up_after, MYADDR_NO_LOOPBACK, 1, errno_marker,
                       "198.51.100.1"},
        namespace_case{"NothingUp", "addr add 127.0.0.1/8 dev lo\n" + myaddr_test::second_link, 0, 0, errno_marker,
                       nullptr},
        namespace_case{"UnknownFlag", lo_up, first_unknown_flag, -1, EINVAL, nullptr},
        // Labels that are neither the device's name nor NAME:ALIAS, as
        // myaddr_get(3) states: vb, up, is skipped (no interface is called
        // vbx); vc, down, is judged by its up peer vcp.
        namespace_case{"LabelNamingNoInterfaceSkipped",
                       "link add vb type veth peer name wb\naddr add 192.0.2.1/24 dev vb label vbx\nlink set vb up\n",
                       0, 0, errno_marker, nullptr},
        namespace_case{"LabelNamingAnotherInterfaceJudgedByIt",
                       "link add vc type veth peer name vcp\naddr add 198.51.100.1/24 dev vc label vcp\n"
                       "link set vcp up\n",
                       0, 1, errno_marker, "198.51.100.1"},
        // The list is cut off inside loopback's addresses: a2, up, is left
        // out, so "none" would be wrong.
        namespace_case{"ListCutOffBeforeAnInterfaceUp", on_loopback(300) + up_after, 0, -1, ENOBUFS, nullptr},
        namespace_case{"FewRecordsNoneUp", on_loopback(10), 0, 0, errno_marker, nullptr},
        // As many records as fit: the kernel's list is whole, but the reply
        // leaves no room for one more and so cannot show it.
        namespace_case{"ListWholeAndFullNoneUp", on_loopback(fit), 0, -1, ENOBUFS, nullptr},
        namespace_case{"ListWholeAndFullNoneUpLoopbackPassedOver", on_loopback(fit), MYADDR_NO_LOOPBACK, -1,
                       ENOBUFS, nullptr},
        namespace_case{"OneRecordFewerThanFitNoneUp", on_loopback(fit - 1), 0, 0, errno_marker, nullptr},
        namespace_case{"OneRecordMoreThanFitsNoneUp", on_loopback(fit + 1), 0, -1, ENOBUFS, nullptr}),
    myaddr_test::case_title{});

INSTANTIATE_TEST_SUITE_P(
    Steps, GetFailure,
    testing::Values(failure_case{"SocketRefusedByTheDescriptorLimit", refused::socket_by_limit, -1, EMFILE}),
    myaddr_test::case_title{});

}  // namespace
