#!/bin/sh
# SPDX-License-Identifier: MIT
# The hardening of the built library and command, as hardening-check sees it
# (any "no" fails), and the stack-clash probes of the call's 8 KiB frame,
# which hardening-check can only call "unknown": the call, or a function it
# calls directly, touches each page of its frame as it grows.
#   check_hardening.sh LIBRARY COMMAND OBJDUMP
set -u
lib=$1 cmd=$2 objdump=${3:-objdump}
if ! command -v hardening-check >/dev/null; then
  echo "skipped: hardening-check (devscripts) is not installed"
  exit 77
fi
status=0

# Debian 12's own start files carry no CET note, so the control-flow line
# says "no" for every binary there.
report=$(hardening-check --nocfprotection "$lib" "$cmd")
echo "$report"
# The catalogue search's one read(2) has a constant count no larger than its
# buffer, so fortification has nothing to check there and calls read itself;
# hardening-check counts any plain read as unprotected.
unprotected=$(hardening-check -v --nocfprotection "$lib" "$cmd" | sed -n 's/^[[:space:]]*unprotected: //p' | sort -u)
if [ "$unprotected" = read ]; then
  report=$(echo "$report" | grep -v 'Fortify Source functions: no, only unprotected functions found')
fi
if echo "$report" | grep ': no' | grep -v '(ignored)'; then
  echo "FAIL: hardening-check found something missing"
  status=1
fi

probes=$("$objdump" -d --no-show-raw-insn "$lib" | awk '
  /^[0-9a-f]+ <.*>:$/ { fn = $2; gsub(/[<>:]/, "", fn); next }
  fn == "get_myaddress" && /call/ { n = split($0, w, "<"); callee = w[n]; sub(/>.*/, "", callee); called[callee] = 1 }
  /(or|mov)[lq]? +\$0x0,\(%[er]sp\)/ { probes[fn]++ }
  END {
    called["get_myaddress"] = 1
    for (f in called) if (probes[f] > most) most = probes[f]
    print most + 0
  }')
echo "stack-clash probes in the call's frame: $probes"
if [ "$probes" -lt 2 ]; then
  echo "FAIL: the call's frame (two pages or more) is not probed"
  status=1
fi
exit $status
