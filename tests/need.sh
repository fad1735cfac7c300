# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# Sourced by the tests and measurements that run other programs: a program
# that is not installed, or a network namespace the system does not allow,
# is a skip with its reason (exit 77, which CTest
# counts as skipped through SKIP_RETURN_CODE), never a failure.
#   need PROGRAM PACKAGE   skips unless PROGRAM is found
need() {
  command -v "$1" >/dev/null 2>&1 && return 0
  skip "$1 ($2) is not installed"
}

#   skip REASON            skips, saying why
skip() {
  echo "skipped: $*"
  exit 77
}

#   netns COMMAND [ARG...] runs COMMAND in a new network namespace: root's
#                          own, or, for any other user, one inside a new
#                          user namespace whose root the user becomes, so
#                          that ip(8) may build its links
netns() {
  if [ "$(id -u)" = 0 ]; then
    unshare -n "$@"
  else
    unshare -Urn "$@"
  fi
}

#   need_netns             skips, saying why, unless netns can make one;
#                          with MYADDR_REQUIRE_NETNS set, fails instead
need_netns() {
  local why
  why=$(netns true 2>&1) && return 0
  [ "$(id -u)" = 0 ] || why="$why (an ordinary user needs an unprivileged user namespace, which a chroot, kernel.unprivileged_userns_clone=0 or a security module refuses)"
  no_netns "no network namespace: ${why:-unshare failed}"
}

#   no_netns REASON        a network namespace that could not be made: a
#                          skip saying why, or, with MYADDR_REQUIRE_NETNS
#                          set, a failure
no_netns() {
  if [ -n "${MYADDR_REQUIRE_NETNS:-}" ]; then
    echo "FAIL: $*" >&2
    exit 1
  fi
  skip "$*"
}

#   need_runs PROGRAM [ARG...]
#                          runs PROGRAM once; its status 77 (it could make
#                          no network namespace) is no_netns, any other
#                          failure ends the script with its status
need_runs() {
  local status=0
  "$@" || status=$?
  [ "$status" = 77 ] && no_netns "${1##*/} could make no network namespace"
  [ "$status" = 0 ] || exit "$status"
}
