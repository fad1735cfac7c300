#!/bin/sh
# Instructions that one call of get_myaddress executes in user space, counted
# by callgrind inside the call (its libc wrappers included, the kernel not).
#   instructions.sh PATH/TO/myaddr_count_calls
set -eu
counter=$1 calls=1000
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for records in 1 200; do
  valgrind --tool=callgrind --toggle-collect=get_myaddress \
    --callgrind-out-file="$out/cg.$records" "$counter" "$records" "$calls" 2>/dev/null
  total=$(sed -n 's/^summary: *//p' "$out/cg.$records")
  echo "$records records: $((total / calls)) instructions per call"
done
