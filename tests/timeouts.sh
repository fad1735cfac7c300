#!/bin/sh
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# Every test that CTest would run in this build tree has a TIMEOUT, so that
# none can hang a stage.
#   timeouts.sh CTEST BUILD_DIR
set -u
export LC_ALL=C
unset LANGUAGE
ctest=$1 dir=$2
cd "$dir" || exit 1
listed=$("$ctest" --show-only=json-v1) || exit 1
# CTest writes this JSON one key a line, sorted, indented by depth: a test's
# name at depth 3, each of its properties' names at depth 5.
untimed=$(printf '%s\n' "$listed" | awk '
  /^  "tests" :/ { tests = 1 }
  tests && /^      "name" : / { if (name != "" && !timed) print name; name = $3; gsub(/^"|",?$/, "", name); timed = 0; count++ }
  tests && /^          "name" : "TIMEOUT"/ { timed = 1 }
  END { if (name != "" && !timed) print name; print count > "/dev/stderr" }' 2>"$dir/timeouts.count")
count=$(cat "$dir/timeouts.count")
total=$("$ctest" -N | sed -n 's/^Total Tests: //p')
if [ "$count" != "$total" ]; then
  echo "read $count tests from ctest --show-only=json-v1, but ctest -N lists $total"
  exit 1
fi
if [ -n "$untimed" ]; then
  printf 'no TIMEOUT:\n%s\n' "$untimed"
  exit 1
fi
echo "$total tests, each with a TIMEOUT"
