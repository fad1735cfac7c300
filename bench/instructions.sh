#!/bin/bash
# SPDX-License-Identifier: MIT
# Instructions that one lookup executes in user space, counted by callgrind
# inside the lookup (its C library calls included, the kernel not), for
# get_myaddress, the floor and getifaddrs.
#   instructions.sh PATH/TO/myaddr_count_calls
set -euo pipefail
counter=$1 calls=1000
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

count() {  # way, function pattern, records
  valgrind --tool=callgrind --toggle-collect="$2" --callgrind-out-file="$out/cg" \
    "$counter" "$1" "$3" "$calls" 2>/dev/null
  echo $(( $(sed -n 's/^summary: *//p' "$out/cg") / calls ))
}

printf '%7s %14s %8s %11s %20s\n' records get_myaddress floor getifaddrs get_myaddress/floor
for records in 1 200; do
  mine=$(count get_myaddress get_myaddress "$records")
  floor=$(count floor '*floor_lookup*' "$records")
  alt=$(count getifaddrs '*getifaddrs_lookup*' "$records")
  printf '%7d %14d %8d %11d %20s\n' "$records" "$mine" "$floor" "$alt" \
    "$(awk -v a="$mine" -v b="$floor" 'BEGIN { printf "%.3f", a / b }')"
done
