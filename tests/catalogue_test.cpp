// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The catalogue is bound only on the way to the translated message: loading
// the library and a call that succeeds leave gettext as the program left it.
#include <gtest/gtest.h>
#include <libintl.h>
#include <myaddr.h>

#include <cstring>
#include <string>

#include "child.h"
#include "netns_setup.h"

namespace {

using myaddr_test::outcome;
using myaddr_test::run_child;

// Whether the library's domain is still at gettext's default directory, the
// answer for a domain that nobody has bound.
const char *bound_or_default() {
  const char *bound = bindtextdomain(MYADDR_TEXTDOMAIN, nullptr);
  return std::strcmp(bound, bindtextdomain("myaddr-test-never-bound", nullptr)) == 0 ? "default" : bound;
}

TEST(Catalogue, NotBoundByLoadingOrByACallThatSucceeds) {
  outcome result = run_child([] {
    myaddr_test::enter_netns_with("link set lo up\n");
    std::printf("loaded: %s\n", bound_or_default());
    sockaddr_in sin;
    get_myaddress(&sin);
    std::printf("after a call: %s, family %d\n", bound_or_default(), sin.sin_family);
  });
  MYADDR_NEED_NAMESPACE(result);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "loaded: default\nafter a call: default, family 2\n");
}

}  // namespace
