# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# Sourced by the tests and measurements that run other programs: a program
# that is not installed is a skip with its reason (exit 77, which CTest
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
