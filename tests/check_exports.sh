#!/bin/sh
# SPDX-License-Identifier: MIT
# The shared object's ABI: one plain exported symbol, the C library as its
# only dependency, and its SONAME.
set -u
lib=$1 nm=${2:-nm} readelf=${3:-readelf}
status=0

check() {
  if [ "$2" != "$3" ]; then
    printf '%s: expected %s, found:\n%s\n' "$1" "$2" "$3"
    status=1
  fi
}

check exports get_myaddress "$("$nm" -D --defined-only "$lib" | awk '{ print $NF }')"
check NEEDED libc.so.6 "$("$readelf" -d "$lib" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
check SONAME libmyaddr.so.1 "$("$readelf" -d "$lib" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')"
exit $status
