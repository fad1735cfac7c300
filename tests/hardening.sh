#!/bin/sh
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# The hardening of the built library and command, as hardening-check sees it,
# and the stack-clash probes of the call's 8 KiB frame, which hardening-check
# can only call "unknown": the call, or a function it reaches, touches each
# page of its frame as it grows.  Fortification follows whether the
# compiler optimises, which OPTIMISING, a program built with the same flags,
# says ("yes" or "no"): a "no" where it does, or a "yes" where it does not,
# fails, as does any other "no".
#   hardening.sh LIBRARY COMMAND OBJDUMP OPTIMISING
set -u
# Other programs' output is read untranslated, in the C locale.
export LC_ALL=C
unset LANGUAGE
# shellcheck source=tests/need.sh
. "$(dirname "$0")/need.sh"
lib=$1 cmd=$2 objdump=$3 optimising=$4
need hardening-check devscripts
status=0

# Debian 12's own start files carry no CET note, so the control-flow line
# says "no" for every binary there.  Branch protection is arm64's; Debian
# 13's hardening-check asks for it on every architecture.
nobranch=
hardening-check --help 2>&1 | grep -q -- --nobranchprotection && nobranch=--nobranchprotection
report=$(hardening-check --nocfprotection $nobranch "$lib" "$cmd")
echo "$report"
if echo "$report" | grep -v '^ *Fortify Source functions:' | grep ': no' | grep -v '(ignored)'; then
  echo "FAIL: hardening-check found something missing"
  status=1
fi
# "unknown" where a binary calls nothing that fortification could replace.
fortified=$("$optimising")
echo "this build should be fortified: $fortified"
wrong=yes
[ "$fortified" = yes ] && wrong=no
for f in "$lib" "$cmd"; do
  line=$(hardening-check --nocfprotection "$f" | sed -n 's/^ *Fortify Source functions: //p')
  # The catalogue search's one read(2) has a constant count no larger than
  # its buffer, so fortification has nothing to check there and calls read
  # itself; hardening-check counts any plain read as unprotected.
  unprotected=$(hardening-check -v --nocfprotection "$f" | sed -n 's/^[[:space:]]*unprotected: //p' | sort -u)
  case $fortified,$line,$unprotected in
    yes,no*,read) line="unknown (read alone, with a constant count)" ;;
  esac
  case $line in
    yes*|no*|unknown*) ;;
    *) echo "FAIL: $f: no fortification line from hardening-check"; status=1 ;;
  esac
  case $line in
    "$wrong"*) echo "FAIL: $f: fortification should be '$fortified', hardening-check says '$line'"; status=1 ;;
  esac
done

probes=$("$objdump" -d --no-show-raw-insn "$lib" | awk '
  /^[0-9a-f]+ <.*>:$/ { fn = $2; gsub(/[<>:]/, "", fn); next }
  /call/ { n = split($0, w, "<"); callee = w[n]; sub(/>.*/, "", callee); calls[fn, callee] = 1; fns[callee] = 1 }
  /(or|mov)[lq]? +\$0x0,\(%[er]sp\)/ { probes[fn]++ }
  END {
    # The call and what it reaches: an unoptimised build calls through
    # the walk'"'"'s template wrappers rather than inlining them.
    reached["get_myaddress"] = 1
    do {
      grew = 0
      for (f in reached) for (c in fns) if ((f, c) in calls && !(c in reached)) { reached[c] = 1; grew = 1 }
    } while (grew)
    for (f in reached) if (probes[f] > most) most = probes[f]
    print most + 0
  }')
echo "stack-clash probes in the call's frame: $probes"
if [ "$probes" -lt 2 ]; then
  echo "FAIL: the call's frame (two pages or more) is not probed"
  status=1
fi
exit $status
