#!/bin/sh
# SPDX-License-Identifier: MIT
# The shared object's ABI: one plain exported symbol under its version node,
# the C library as its only dependency, and its SONAME.
set -u
lib=$1 readelf=${2:-readelf}
status=0

check() {
  if [ "$2" != "$3" ]; then
    printf '%s: expected %s, found:\n%s\n' "$1" "$2" "$3"
    status=1
  fi
}

# The node itself is listed as an absolute symbol; skip it.
check exports get_myaddress@@MYADDR_1.0 \
  "$("$readelf" --dyn-syms -W "$lib" | awk '$1 ~ /^[0-9]+:$/ && $7 != "UND" && $7 != "ABS" { print $8 }')"
check NEEDED libc.so.6 "$("$readelf" -d "$lib" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
check SONAME libmyaddr.so.1 "$("$readelf" -d "$lib" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')"
exit $status
