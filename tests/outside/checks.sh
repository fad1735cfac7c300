#!/bin/sh
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# The checks of an installed tree that tests/outside/CMakeLists.txt runs:
#   checks.sh loader READELF FILE LOADER      FILE is for LOADER
#   checks.sh needs READELF FILE NEEDED...    FILE's NEEDED entries are these
#   checks.sh german DENY_LIST_EXEC CALLER PROGRAM [ARG...]
#       PROGRAM, its list request refused, says so in German, with the C
#       library's own German description (which CALLER prints) of EPERM
set -eu
# Other programs' output is read untranslated, in the C locale.
export LC_ALL=C
unset LANGUAGE
what=$1
shift
case $what in
  loader)
    got=$("$1" -l "$2" | sed -n 's/.*interpreter: \(.*\)\]/\1/p')
    [ "$got" = "$3" ] || { echo "FAIL: $2 is for $got, not $3" >&2; exit 1; }
    echo "for $3: $2" ;;
  needs)
    readelf=$1 file=$2
    shift 2
    want=$(printf '%s\n' "$@")
    got=$("$readelf" -d "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    [ "$got" = "$want" ] || { printf 'FAIL: %s needs:\n%s\n' "$file" "$got" >&2; exit 1; }
    echo "needs only $*: $file" ;;
  german)
    deny=$1 caller=$2
    shift 2
    if said=$(LC_ALL=de_DE.UTF-8 "$deny" "$@" 2>&1 >/dev/null); then
      echo "FAIL: $1 succeeded with the list refused" >&2
      exit 1
    fi
    want="get_myaddress: ioctl (Schnittstellenkonfiguration abfragen): $(LC_ALL=de_DE.UTF-8 "$caller" strerror 1)"
    [ "$said" = "$want" ] || { printf 'FAIL: %s said\n  %s\nnot\n  %s\n' "$1" "$said" "$want" >&2; exit 1; }
    echo "German list message: $1" ;;
  *) echo "usage: checks.sh loader|needs|german ..." >&2; exit 2 ;;
esac
