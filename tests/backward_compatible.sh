#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# A program built against libmyaddr 1.0.0 (the library linked with 1.0's
# version script, tests/myaddr-1.0.map) runs on this build's library: it
# asks for get_myaddress@MYADDR_1.0 alone, the loader takes this build's
# libmyaddr.so.1 for it, and in a network namespace with only loopback up
# it prints 127.0.0.1:111.
#   backward_compatible.sh USER LIBRARY [READELF]
# USER is linked without a RUNPATH; LIBRARY is this build's shared library
# file, with its libmyaddr.so.1 link beside it.  MYADDR_TEST_RUN, when set, is the emulator that
# runs the target's programs.
set -euo pipefail
# Other programs' output is read untranslated, in the C locale.
export LC_ALL=C
unset LANGUAGE
user=$1 library=$2 readelf=${3:-readelf}
# shellcheck source=tests/need.sh
. "$(dirname "$0")/need.sh"
read -ra run <<<"${MYADDR_TEST_RUN:-}"

fail() { echo "FAIL: $*" >&2; exit 1; }
expect() { [ "$2" = "$3" ] || fail "$1: expected '$2', got '$3'"; }

# What the user needs of libmyaddr: the version node and the symbol.  The
# name follows the section index, UND; not always as the eighth field (64-bit
# POWER adds a local-entry field before it).
expect "libmyaddr symbols the user needs" get_myaddress@MYADDR_1.0 \
  "$(LC_ALL=C "$readelf" --dyn-syms -W "$user" |
     awk '{ for (i = 1; i < NF; i++) if ($i == "UND" && $(i + 1) ~ /^get_myaddress@/) print $(i + 1) }')"
expect "versions the user needs of libmyaddr.so.1" MYADDR_1.0 \
  "$(LC_ALL=C "$readelf" -V -W "$user" |
     awk '/File: / { file = ($0 ~ /File: libmyaddr\.so\.1( |$)/) } file && /Name: / { for (i = 1; i <= NF; i++) if ($i == "Name:") print $(i + 1) }')"
! LC_ALL=C "$readelf" -d "$user" | grep -E '\((RPATH|RUNPATH)\)' || fail "$user has a RUNPATH of its own"

need_netns
# The path the loader maps, as /proc/self/maps shows it.
library=$(readlink -f "$library")
dir=$(dirname "$library")
out=$(LD_LIBRARY_PATH=$dir netns sh -c 'ip link set lo up && exec "$@"' sh "${run[@]}" "$user" 2>&1) ||
  fail "the 1.0 user failed on $dir/libmyaddr.so.1: $out"
expect "the 1.0 user on this build's library" "127.0.0.1:111
library: $library" "$out"
echo "backward: a user of get_myaddress@MYADDR_1.0 runs on $library: ok"
