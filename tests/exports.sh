#!/bin/sh
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# The shared object's ABI: two plain exported symbols, each under its version
# node (myaddr_get's inherits get_myaddress's),
# the C library as its only dependency, and its SONAME.
#   exports.sh LIBRARY [READELF [LIBC [APART...]]]
# LIBC: the C library's soname (default libc.so.6; alpha's is libc.so.6.1).
# APART: where the C library keeps functions the library calls apart (glibc
# before 2.34: libpthread.so.0), the library needs those too, and only then.
set -u
# Other programs' output is read untranslated, in the C locale.
export LC_ALL=C
unset LANGUAGE
lib=$1 readelf=${2:-readelf} libc=${3:-libc.so.6}
shift $(($# < 3 ? $# : 3))
status=0

check() {
  if [ "$2" != "$3" ]; then
    printf '%s: expected %s, found:\n%s\n' "$1" "$2" "$3"
    status=1
  fi
}

# The dynamic symbols, one a line, without what readelf puts between the
# visibility and the section on some targets: "[<localentry>: 8]" on
# ppc64el, "[STD GPLOAD]" on alpha.
dyn_syms() { "$readelf" --dyn-syms -W "$lib" | sed 's/ *\[[^]]*\]//'; }

# The node itself is listed as an absolute symbol, and some linkers list a
# local section symbol or two (s390x); neither is an export.
check exports "get_myaddress@@MYADDR_1.0
myaddr_get@@MYADDR_1.1" \
  "$(dyn_syms | awk '$1 ~ /^[0-9]+:$/ && $5 != "LOCAL" && $7 != "UND" && $7 != "ABS" { print $8 }' | sort)"
# The newer node inherits the older, as the version script says.  LLD (the
# cross stages' linker) writes no parent into a version definition.
if ! "$readelf" -p .comment "$lib" 2>/dev/null | grep -q 'Linker: .*LLD'; then
  check "MYADDR_1.1's parent" MYADDR_1.0 \
    "$("$readelf" -V -W "$lib" | awk '/Name: MYADDR_1.1$/ { getline; if ($2 == "Parent") print $NF }')"
fi
# Where the target's C library keeps the stack protector's guard in its
# dynamic loader rather than in thread-local storage, a library built with
# the protector needs the loader too; nothing else may.
needed=$libc
if dyn_syms | awk '$7 == "UND" { print $8 }' | grep -q '^__stack_chk_guard@'; then
  # The loader, by the name the target gives it: ld*.so.N.
  loader=$("$readelf" -d "$lib" | sed -n 's/.*(NEEDED).*\[\(ld[^]/]*\.so\.[0-9]*\)\]/\1/p')
  needed="$libc and the dynamic loader"
  [ -n "$loader" ] && needed="$libc
$loader"
fi
for apart in "$@"; do needed="$needed
$apart"; done
check NEEDED "$(printf '%s\n' "$needed" | sort)" \
  "$("$readelf" -d "$lib" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort)"
check SONAME libmyaddr.so.1 "$("$readelf" -d "$lib" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')"
exit $status
