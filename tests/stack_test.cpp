// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The stack a call that returns needs, against get_myaddress(3)'s figure,
// and a call from a signal handler on an alternate stack of the stated size.
#include "case_title.h"
#include "stack.h"

namespace {

INSTANTIATE_TEST_SUITE_P(
    Calls, StackNeed,
    testing::Values(need_case{"SucceedsEnglish", false, false, language::english, &figures::returns},
                    need_case{"SucceedsGerman", false, false, language::german, &figures::returns}),
    myaddr_test::case_title{});

// Where get_myaddress(3) states figures for this architecture (the build
// reads its rows: MYADDR_TEST_STACK_STATED).
#ifdef MYADDR_TEST_STACK_STATED
TEST(AlternateSignalStack, CallSucceedsOnTheDocumentedSize) {
  MYADDR_NEED_FIGURES(f);
  outcome result = run_child([=] { call_on_alternate_stack(static_cast<std::size_t>(f->alt_returns), false); });
  MYADDR_NEED_NAMESPACE(result);
  ASSERT_EQ(result.status, 0) << "128 + a signal: the handler ran out of stack";
  EXPECT_EQ(result.out, myaddr_test::portmapper_of("127.0.0.1"));
}
#endif

}  // namespace
