#!/bin/bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# System calls (strace -c -f) and heap allocations (valgrind's memcheck)
# that one lookup makes, for get_myaddress and getifaddrs, with 1 and 16
# records in the list (only the last qualifying).  Each is counted over
# CALLS + 1 lookups and over 1, and the difference divided by CALLS, so
# that the process's start and the namespace's making drop out.
#   calls.sh PATH/TO/myaddr_count_calls
# Prints a line naming the C library, the kernel and the date, then one
# line per way and size, tab-separated: way, records, system
# calls per lookup, each system call's count per lookup (name count, ...),
# allocations and frees per lookup.  Exits 77, printing nothing, where it
# cannot make its network namespaces or strace or valgrind is missing.
set -euo pipefail
# Other programs' output is read untranslated, in the C locale.
export LC_ALL=C
unset LANGUAGE
shopt -s inherit_errexit
# shellcheck source=tests/need.sh
. "$(dirname "$0")/../tests/need.sh"
need strace strace
need valgrind valgrind
counter=$1 calls=1000
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# As in instructions.sh: a status of 77 would be lost under strace and
# valgrind.
need_runs "$counter" get_myaddress 1 1

# System calls of a run: name<tab>count, from strace's summary.
syscalls() {  # way, records, lookups
  strace -c -f -o "$out/strace" "$counter" "$1" "$2" "$3"
  awk '$NF != "syscall" && $NF != "total" && $4 ~ /^[0-9]+$/ { print $NF "\t" $4 }' "$out/strace" | sort
}
# Allocations and frees of a run (the process itself, not the ip it starts).
heap() {  # way, records, lookups
  valgrind --log-file="$out/memcheck" "$counter" "$1" "$2" "$3"
  sed -n 's/.*total heap usage: \([0-9,]*\) allocs, \([0-9,]*\) frees.*/\1\t\2/p' "$out/memcheck" | tr -d ,
}

# The order a lookup makes them in, as far as it goes; any other after.
order='socket bind getsockname sendto recvmsg ioctl close'
lines=
for way in get_myaddress getifaddrs; do
  for records in 1 16; do
    syscalls "$way" "$records" 1 >"$out/one"
    syscalls "$way" "$records" $((calls + 1)) >"$out/many"
    per_call=$(join -a 2 -e 0 -o 0,1.2,2.2 -t $'\t' "$out/one" "$out/many" |
      awk -F'\t' -v calls="$calls" -v order="$order" '
        { n = ($3 - $2) / calls; if (n != int(n)) { print "calls.sh: " $1 " is not a whole number per lookup: " n > "/dev/stderr"; exit 1 }
          if (n > 0) { count[$1] = n; name[++m] = $1 } }
        END {
          k = split(order, names, " ")
          for (i = 1; i <= k; i++) if (names[i] in count) { list = list sep names[i] " " count[names[i]]; sep = ", "; total += count[names[i]]; delete count[names[i]] }
          for (i = 1; i <= m; i++) if (name[i] in count) { list = list sep name[i] " " count[name[i]]; sep = ", "; total += count[name[i]] }
          printf "%d\t%s", total, list
        }')
    read -r allocs1 frees1 < <(heap "$way" "$records" 1)
    read -r allocs frees < <(heap "$way" "$records" $((calls + 1)))
    lines+=$(printf '%s\t%s\t%s\t%s\t%s' "$way" "$records" "$per_call" \
      "$(awk -v a="$allocs" -v b="$allocs1" -v c="$calls" 'BEGIN { print (a - b) / c }')" \
      "$(awk -v a="$frees" -v b="$frees1" -v c="$calls" 'BEGIN { print (a - b) / c }')")$'\n'
  done
done
echo "# $(getconf GNU_LIBC_VERSION), $(uname -sr), $(date -u +%F)"
printf '%s' "$lines"
