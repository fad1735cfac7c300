#!/bin/sh
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# The command under valgrind's memcheck: it is linked without libpthread,
# so where the C library keeps the thread functions apart (glibc before
# 2.34) the cancellation guard's calls write nothing, and memcheck sees
# whether the guard reads what nobody wrote.
# memcheck runs a copy without debugging information, which Debian 12's
# valgrind cannot read from clang 14 (DWARF 5); it needs none.
#   cancellation_guard_memcheck.sh COMMAND [READELF [STRIP]]
set -u
# Other programs' output is read untranslated, in the C locale.
export LC_ALL=C
unset LANGUAGE
cmd=$1 readelf=${2:-readelf} strip=${3:-strip}
command -v valgrind >/dev/null || { echo "skipped: valgrind is not installed"; exit 77; }
# reprotest's kernel variation shows the kernel as 2.6 (setarch
# --uname-2.6), and Debian 11's loader under valgrind, which gives it no
# vDSO to read the real version from, then stops: "FATAL: kernel too old".
case $(uname -r) in
  2.6.*) echo "skipped: the kernel shows itself as $(uname -r) (setarch --uname-2.6)"; exit 77 ;;
esac
if "$readelf" -d "$cmd" | grep -F '[libpthread'; then
  echo "FAIL: $cmd is linked with libpthread: nothing here to check"
  exit 1
fi
copy=$(mktemp) || exit 1
trap 'rm -f "$copy"' EXIT
"$strip" --strip-debug -o "$copy" "$cmd" || exit 1
out=$(valgrind -q --error-exitcode=9 "$copy") || { echo "FAIL: memcheck (status $?)"; exit 1; }
case $out in
  *.*.*.*:111) echo "$out" ;;
  *) echo "FAIL: the command printed '$out'"; exit 1 ;;
esac
