#!/bin/sh
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# Every file of the source tree names its copyright and licence (REUSE):
# in its first lines, or, for those that cannot carry a comment, in
# .reuse/dep5; LICENSES/ holds each licence named.
#   reuse_lint.sh SOURCE_DIR
# In a git checkout of its own, reuse leaves out what .gitignore names (the
# build trees); elsewhere (a release tarball, a package build) this lints a
# copy of the tree less those.
set -eu
# Other programs' output is read untranslated, in the C locale.
export LC_ALL=C
unset LANGUAGE
# shellcheck source=tests/need.sh
. "$(dirname "$0")/need.sh"
need reuse reuse
src=$1

# A checkout of its own: a copy inside another checkout (the package build's,
# under a build tree) is not one, and that checkout's .gitignore is not its.
top=$(git -C "$src" rev-parse --show-toplevel 2>/dev/null || :)
if [ -n "$top" ] && [ "$(cd "$top" && pwd -P)" = "$(cd "$src" && pwd -P)" ]; then
  exec reuse --root "$src" lint
fi

copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
# .gitignore's patterns, as tar's: "/x" only at the top, "x" anywhere.
set --
while IFS= read -r pattern; do
  case $pattern in ''|'#'*) continue ;; esac
  pattern=${pattern%/}
  case $pattern in
    /*) set -- "$@" --anchored --exclude=".$pattern" ;;
    *) set -- "$@" --no-anchored --exclude="$pattern" ;;
  esac
done <"$src/.gitignore"
echo "not a git checkout of its own: linting a copy of $src less what .gitignore names, in $copy"
tar -C "$src" "$@" --anchored --exclude=./.git -cf - . | tar -xf - -C "$copy"
reuse --root "$copy" lint
