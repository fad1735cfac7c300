#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# The version's records agree with RELEASES: the README's FetchContent
# block names the newest release recorded there, with its recorded SHA-256;
# and while project()'s version is a recorded release, the files a tarball
# ships are that release's commit's (a later change moves project():
# doc/changing.md), but for what the record's commit writes, RELEASES and
# the README's release lines.  (tools/dist holds NEWS, debian/changelog, the
# manual pages and the translations to project()'s version.)
#   released.sh SOURCE_DIR
set -euo pipefail
export LC_ALL=C
unset LANGUAGE
src=$1
cd "$src"
fail() { echo "FAIL: $*" >&2; exit 1; }
# shellcheck source=tests/downstream/readme.sh
. tests/downstream/readme.sh

version=$(sed -n 's/^project(myaddr VERSION \([0-9][0-9.]*\).*/\1/p' CMakeLists.txt)
records=$(grep -v -e '^#' -e '^[[:space:]]*$' RELEASES || true)
newest=$(awk 'NF == 3 && length($3) == 64 { print $1 }' <<<"$records" | sort -V | tail -n1)
[ -n "$newest" ] || fail "RELEASES records no release with its sum"
sum=$(awk -v v="$newest" '$1 == v { print $3 }' <<<"$records")

block=$(readme_lines . "FetchContent_MakeAvailable(")
# shellcheck disable=SC2016 # CMake's variable, as the README spells it
tarball=$(sed -n 's|.* URL ${CMAKE_CURRENT_SOURCE_DIR}/\([^ )]*\).*|\1|p' <<<"$block")
hash=$(sed -n 's|.*URL_HASH SHA256=\([0-9a-f]*\).*|\1|p' <<<"$block")
[ "$tarball" = "myaddr-$newest.tar.gz" ] ||
  fail "README.md's FetchContent block names '$tarball', not the newest release, myaddr-$newest.tar.gz"
[ "$hash" = "$sum" ] || fail "README.md's FetchContent block pins SHA-256 '$hash', not $newest's recorded $sum"
echo "README.md's FetchContent block: myaddr-$newest.tar.gz, SHA-256 $sum, as RELEASES records"

commit=$(awk -v v="$version" '$1 == v { print $2 }' <<<"$records")
if [ -z "$commit" ]; then
  echo "project()'s version $version is not released yet"
  exit 0
fi
if ! command -v git >/dev/null || [ "$(git rev-parse --show-toplevel 2>/dev/null)" != "$(pwd -P)" ]; then
  echo "project()'s version $version is released; its files not compared with its commit: not a git clone"
  exit 0
fi
[ "$commit" != this-commit ] || commit=$(git log -1 --format=%H -S"$version this-commit" HEAD -- RELEASES)
git cat-file -e "$commit^{commit}" 2>/dev/null || {
  echo "project()'s version $version is released; its commit $commit is not in this history"
  exit 0
}
# The README but its release lines (the tarball's name, its sum).
unnamed() { grep -v -e 'myaddr-[0-9][0-9.]*\.tar\.gz' -e 'URL_HASH' || true; }
changed=()
while IFS= read -r f; do
  if [ "$f" = README.md ] && [ -f README.md ] &&
     [ "$(git show "$commit:README.md" | unnamed)" = "$(unnamed <README.md)" ]; then
    continue
  fi
  changed+=("$f")
done < <(git diff --name-only "$commit" -- . ':(exclude).ci' ':(exclude)RELEASES')
if ((${#changed[@]})); then
  fail "project()'s version $version is released (from $commit), yet these files differ from it: ${changed[*]}; move project() to the next version (doc/changing.md)"
fi
echo "project()'s version $version: the files are those of its commit, $commit"
