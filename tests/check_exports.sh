#!/bin/sh
# SPDX-License-Identifier: MIT
# The shared object's ABI: one plain exported symbol under its version node,
# the C library as its only dependency, and its SONAME.
set -u
lib=$1 nm=${2:-nm} readelf=${3:-readelf}
status=0

check() {
  if [ "$2" != "$3" ]; then
    printf '%s: expected %s, found:\n%s\n' "$1" "$2" "$3"
    status=1
  fi
}

# The node itself is listed as an absolute symbol; skip it.
check exports get_myaddress@@MYADDR_1.0 \
  "$("$nm" -D --defined-only --with-symbol-versions "$lib" | awk '$2 != "A" { print $NF }')"
check NEEDED libc.so.6 "$("$readelf" -d "$lib" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
check SONAME libmyaddr.so.1 "$("$readelf" -d "$lib" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')"
exit $status
