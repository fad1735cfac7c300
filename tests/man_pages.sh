#!/bin/sh
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# Renders each manual page as man(1) does, with warnings on; any warning fails.
set -u
# man's seccomp sandbox refuses what an LD_PRELOADed library such as
# libfaketime calls, and man then never returns; these pages need no sandbox.
export MAN_DISABLE_SECCOMP=1
# Rendered as in a UTF-8 terminal, and warned of untranslated.
export LC_ALL=C.UTF-8
unset LANGUAGE
# shellcheck source=tests/need.sh
. "$(dirname "$0")/need.sh"
need man man-db
status=0
for page in "$@"; do
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    printf '%s:\n%s\n' "$page" "$warnings"
    status=1
  fi
done
exit $status
