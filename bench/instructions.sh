#!/bin/bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# Instructions that one lookup executes in user space, counted by callgrind
# inside the lookup (its C library calls included, the kernel not), for
# get_myaddress, the floor and getifaddrs.
#   instructions.sh PATH/TO/myaddr_count_calls
# Exits 77, printing no table, where it cannot make its network namespaces
# (1 with MYADDR_REQUIRE_NETNS set) or valgrind is not installed.
set -euo pipefail
# Other programs' output is read untranslated, in the C locale.
export LC_ALL=C
unset LANGUAGE
shopt -s inherit_errexit  # a failed count inside $(...) ends the script
# shellcheck source=tests/need.sh
. "$(dirname "$0")/../tests/need.sh"
need valgrind valgrind
counter=$1 calls=1000
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# The counter builds each list in a network namespace of its own, and exits
# 77 where it may not; under valgrind that status would be lost in the
# table, so ask once without it.
need_runs "$counter" get_myaddress 1 1

count() {  # way, function pattern, records
  rm -f "$out/cg"
  valgrind --tool=callgrind --log-file="$out/log" --toggle-collect="$2" \
    --callgrind-out-file="$out/cg" "$counter" "$1" "$3" "$calls"
  local total
  total=$(sed -n 's/^summary: *//p' "$out/cg")
  echo $(( total / calls ))
}

# Every count first, so that a failure prints no half table.
table=$(printf '%7s %14s %8s %11s %20s' records get_myaddress floor getifaddrs get_myaddress/floor)
for records in 1 200; do
  mine=$(count get_myaddress get_myaddress "$records")
  floor=$(count floor '*floor_lookup*' "$records")
  alt=$(count getifaddrs '*getifaddrs_lookup*' "$records")
  table+=$'\n'$(printf '%7d %14d %8d %11d %20s' "$records" "$mine" "$floor" "$alt" \
    "$(awk -v a="$mine" -v b="$floor" 'BEGIN { printf "%.3f", a / b }')")
done
printf '%s\n' "$table"
