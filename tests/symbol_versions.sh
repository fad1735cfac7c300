#!/bin/sh
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# Each line of debian/libmyaddr1.symbols gives the first version whose
# library a program using that symbol may need: for a version node, the
# node's own version (MYADDR_1.1: 1.1.0); for a function, the oldest NEWS
# entry that names it, or names a flag of the header that the function
# takes (a program passing a flag needs a library that knows it), whichever
# is newer.
#   symbol_versions.sh SOURCE_DIR
set -u
export LC_ALL=C
unset LANGUAGE
src=$1
status=0

# "WORD VERSION" for every word of NEWS: the oldest entry naming it.
firsts=$(awk '
  /^myaddr [0-9]+\.[0-9]+\.[0-9]+ / { version = $2; next }
  version != "" { n = split($0, words, /[^A-Za-z0-9_]+/); for (i = 1; i <= n; i++) if (words[i] != "") first[words[i]] = version }
  END { for (w in first) print w, first[w] }' "$src/NEWS")
first() { printf '%s\n' "$firsts" | awk -v w="$1" '$1 == w { print $2 }'; }
# The flags: the header's MYADDR_ macros whose value is an unsigned bit.
flags=$(sed -n 's/^#define \(MYADDR_[A-Z0-9_]*\) 0x[0-9a-fA-F]*u$/\1/p' "$src/include/myaddr.h")
# The functions that take them: those declared with a flags argument.
takes_flags() { grep -q "^[a-z].* $1(.*unsigned int flags)" "$src/include/myaddr.h"; }
newest() { printf '%s\n' "$@" | sort -V | tail -n1; }

lines=$(sed -n 's/^ \([^ @]*\)@\([^ ]*\) \([^ ]*\)$/\1 \2 \3/p' "$src/debian/libmyaddr1.symbols")
[ -n "$lines" ] || { echo "debian/libmyaddr1.symbols lists no symbol"; exit 1; }
while read -r name node version; do
  if [ "$name" = "$node" ]; then
    want=${node#MYADDR_}.0
  else
    want=$(first "$name")
    [ -n "$want" ] || { echo "$name: no NEWS entry names it"; status=1; continue; }
    if takes_flags "$name"; then
      for flag in $flags; do
        since=$(first "$flag")
        [ -n "$since" ] || { echo "$flag: no NEWS entry names it"; status=1; continue; }
        want=$(newest "$want" "$since")
      done
    fi
  fi
  if [ "$version" = "$want" ]; then
    echo "$name@$node $version"
  else
    echo "$name@$node: debian/libmyaddr1.symbols says $version, the first version a program using it may need is $want"
    status=1
  fi
done <<EOF_LINES
$lines
EOF_LINES
exit $status
