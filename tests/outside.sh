#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# A build checked from outside its processes, whichever C library it was
# built against: the selection rule in private network namespaces, the
# three failures, cancellation held through a call and the caller's cleanup
# handler run, by the build's C caller (tests/c_caller.c, built as
# outside_caller) and its command.  The C library's own descriptions come
# from the caller, which runs on it.
#   outside.sh CALLER COMMAND
set -euo pipefail
# Other programs' output is read untranslated, in the C locale.
export LC_ALL=C
unset LANGUAGE
caller=$1 command=$2
failed=0
# shellcheck source=tests/need.sh
. "$(dirname "$0")/need.sh"

# in_netns_with SCRIPT PROGRAM [ARG...]: runs the program in a new network
# namespace that the ip batch script sets up, printing its standard output,
# its standard error and its status, one after the other.
in_netns_with() {
  local script=$1
  shift
  netns sh -c 'printf "%s" "$1" | ip -batch - && shift && { "$@"; echo "status $?"; } 2>&1' \
    sh "$script" "$@"
}

# expect TITLE EXPECTED SCRIPT PROGRAM [ARG...]
expect() {
  local title=$1 expected=$2 got
  shift 2
  got=$(in_netns_with "$@")
  if [ "$got" = "$expected" ]; then
    echo "ok: $title"
  else
    printf 'FAIL: %s\n  expected: %s\n  got:      %s\n' "$title" "$expected" "$got" >&2
    failed=1
  fi
}

need_netns

lo='link set lo up
'
# Interfaces are listed in the order they were made: a1, then a2, whose
# address is the lower one.
several="link add a1 type veth peer name b1
link add a2 type veth peer name b2
addr add 203.0.113.1/24 dev a1
addr add 198.51.100.1/24 dev a2
link set a1 up
link set a2 up
"
down="link add a1 type veth peer name b1
addr add 198.51.100.1/24 dev a1
"
eperm=$("$caller" strerror 1)

expect "loopback up: the caller" $'127.0.0.1:111\nstatus 0' "$lo" "$caller" call
expect "loopback up: the command" $'127.0.0.1:111\nstatus 0' "$lo" "$command"
expect "loopback up: the command, --uaddr" $'127.0.0.1.0.111\nstatus 0' "$lo" "$command" --uaddr
expect "first listed of several up: the caller" $'203.0.113.1:111\nstatus 0' "$several" "$caller" call
expect "first listed of several up: the command" $'203.0.113.1:111\nstatus 0' "$several" "$command"
expect "all down: the record is untouched" $'untouched\nstatus 0' "$down" "$caller" call
expect "all down: the command exits 3" \
  $'myaddr: no interface is up with an IPv4 address\nstatus 3' "$down" "$command"
expect "list refused" \
  "get_myaddress: ioctl (get interface configuration): $eperm"$'\nstatus 1' "$lo" "$caller" deny-list
expect "socket refused" "get_myaddress: socket: $eperm"$'\nstatus 1' "$lo" "$caller" deny-socket
expect "flags refused" "get_myaddress: ioctl: $eperm"$'\nstatus 1' "$lo" "$caller" deny-flags
expect "a pending cancellation is held through the call" $'held 127.0.0.1:111\nstatus 0' "$lo" "$caller" cancel
# 200 records, only the last up: slow calls, which most cancellations sent
# at a random time arrive during.
slow="link add a1 type veth peer name b1
link add a2 type veth peer name b2
$(for i in $(seq 1 199); do echo "addr add 192.0.2.$i/32 dev a1"; done)
addr add 198.51.100.1/24 dev a2
link set a2 up
"
expect "an asynchronous cancellation acted on during a call runs the caller's cleanup handler" \
  $'handlers ran\nstatus 0' "$slow" "$caller" cancel-async
exit $failed
