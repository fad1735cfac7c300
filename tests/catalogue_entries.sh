#!/bin/sh
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# Every translated message has its entry in each catalogue of po/: the
# literal texts that the sources hand to gettext, as xgettext extracts
# them, and the usage line, which the command makes from its options table
# and prints first in its help.
#   catalogue_entries.sh SOURCE_DIR COMMAND
set -eu
# Other programs' output is read untranslated, in the C locale.
export LC_ALL=C
unset LANGUAGE
# shellcheck source=tests/need.sh
. "$(dirname "$0")/need.sh"
need xgettext gettext
need msgcmp gettext
src=$1 command=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
xgettext --language=C++ --from-code=UTF-8 -o "$work/marked.pot" \
  "$src"/src/*.h "$src"/src/*.cpp "$src"/cli/*.h "$src"/cli/*.cpp
usage=$("$command" --help | head -n 1)
[ -n "$usage" ] || { echo "FAIL: $command --help printed no usage line" >&2; exit 1; }
printf 'msgid "%s\\n"\nmsgstr ""\n' "$(printf '%s' "$usage" | sed 's/[\\"]/\\&/g')" >>"$work/marked.pot"
echo "the marked messages:"
sed -n 's/^msgid \("[^"].*\)/\1/p' "$work/marked.pot"
status=0
for po in "$src"/po/*.po; do
  msgcmp "$po" "$work/marked.pot" || { echo "FAIL: $po lacks the translation of a message above" >&2; status=1; }
done
exit $status
