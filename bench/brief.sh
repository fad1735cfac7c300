#!/bin/bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# The benchmark, briefly: a measurement, so no timing is asserted.  Every
# records size, and the hosts at their smallest and at a size whose list
# fills the call's buffer; the benchmark checks each way's answer and what
# each host's namespace holds, and fails if either is wrong.  Then the
# whole-process comparison's host, checked as built, with the command's
# answer there, the instruction count (bench/instructions.sh) and the count
# of system calls and allocations (bench/calls.sh).
#   brief.sh MYADDR_BENCH MYADDR_HOST MYADDR_STARTUP MYADDR_COUNT_CALLS MYADDR LOG
# Exits 77 where it cannot make its network namespaces, unless
# MYADDR_REQUIRE_NETNS is set, which makes that a failure; and where a tool
# it needs is not installed.
set -euo pipefail
# Other programs' output is read untranslated, in the C locale.
export LC_ALL=C
unset LANGUAGE
shopt -s inherit_errexit
[ $# = 6 ] || { echo "usage: brief.sh MYADDR_BENCH MYADDR_HOST MYADDR_STARTUP MYADDR_COUNT_CALLS MYADDR LOG" >&2; exit 2; }
bench=$1 host=$2 startup=$3 count_calls=$4 myaddr=$5 log=$6

# shellcheck source=tests/need.sh
. "$(dirname "$0")/../tests/need.sh"

status=0
"$bench" --benchmark_min_time=0.01 --benchmark_color=false \
  --benchmark_filter='^(records/[0-9]+|addresses/(0|1000)|links/(1|500))/' |
  tee "$log" || status=$?
if grep -q $'\e' "$log"; then
  echo "FAIL: the benchmark wrote colour codes with --benchmark_color=false" >&2
  exit 1
fi
[ "$status" = 77 ] && no_netns "the benchmark could make no network namespace"
[ "$status" = 0 ] || exit "$status"
for run in records/1 records/200 addresses/0 addresses/1000 links/1 links/500; do
  grep -q "^$run/real_time " "$log" ||
    { echo "FAIL: the benchmark did not run $run" >&2; exit 1; }
done
answer=$("$host" links 500 "$myaddr")
[ "$answer" = 127.0.0.1:111 ] ||
  { echo "FAIL: the command answered '$answer' on the host of 500 veth pairs" >&2; exit 1; }
"$host" addresses 1000 "$startup" 2 "$myaddr" -- "$(command -v hostname)" -I

# Each says why it skips (77) or, where the run requires namespaces, fails.
"$(dirname "$0")/instructions.sh" "$count_calls"
"$(dirname "$0")/calls.sh" "$count_calls"
