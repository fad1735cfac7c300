#!/bin/sh
# SPDX-License-Identifier: MIT
# The command under valgrind's memcheck: it is linked without libpthread,
# so where the C library keeps the thread functions apart (glibc before
# 2.34) the cancellation guard's calls write nothing, and memcheck sees
# whether the guard reads what nobody wrote.
#   command_memcheck.sh COMMAND [READELF]
set -u
cmd=$1 readelf=${2:-readelf}
command -v valgrind >/dev/null || { echo "skipped: valgrind is not installed"; exit 77; }
if "$readelf" -d "$cmd" | grep -F '[libpthread'; then
  echo "FAIL: $cmd is linked with libpthread: nothing here to check"
  exit 1
fi
out=$(valgrind -q --error-exitcode=9 "$cmd") || { echo "FAIL: memcheck (status $?)"; exit 1; }
case $out in
  *.*.*.*:111) echo "$out" ;;
  *) echo "FAIL: the command printed '$out'"; exit 1 ;;
esac
