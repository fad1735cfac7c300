#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# The verdict on a lintian run without the overrides shown: any tag but the
# overridden ones fails.  debian/control declares the policy an upload is
# checked against, unstable's.  Debian 11's and 12's lintians know older
# ones at most and call a newer one a warning; an override of it would be
# unused, and reported so, by Debian 13's lintian, which knows it.  So that
# warning alone is taken, and only from a lintian that knows an older policy.
#   lintian_verdict.sh VERDICT_FILE DEBIAN_CONTROL
set -euo pipefail
export LC_ALL=C
unset LANGUAGE
verdict=$1 control=$2
declared=$(sed -n 's/^Standards-Version: *//p' "$control")
newer=$(grep '^W: myaddr source: newer-standards-version ' "$verdict" || true)
if [[ $newer =~ ^W:\ myaddr\ source:\ newer-standards-version\ ${declared//./\\.}\ \(current\ is\ ([0-9.]+)\)( \[[^]]*\])?$ ]] &&
   dpkg --compare-versions "${BASH_REMATCH[1]}" lt "$declared"; then
  echo "taken: $newer: this lintian knows policy ${BASH_REMATCH[1]} at most"
  grep -vxF "$newer" "$verdict" >"$verdict.taken" || true
  mv "$verdict.taken" "$verdict"
fi
if grep -E '^[EWIPX]: ' "$verdict"; then
  echo "FAIL: lintian reports the tags just above, not overridden" >&2
  exit 1
fi
