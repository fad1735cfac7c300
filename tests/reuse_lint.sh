#!/bin/sh
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# Every file of the release names its copyright and licence (REUSE): in its
# first lines, or, for those that cannot carry a comment, in .reuse/dep5;
# LICENSES/ holds each licence named.
#   reuse_lint.sh SOURCE_DIR
# The release's files are what tools/dist --tracked puts in a tarball: what
# git tracks in a checkout of its own (committed or not), the files MANIFEST
# names in an unpacked release, every file but the build trees in an export
# with neither.  Those are linted in a copy, so that nothing else in the
# source tree (a build tree of any name, a package build's leftovers) counts.
set -eu
# Other programs' output is read untranslated, in the C locale.
export LC_ALL=C
unset LANGUAGE
# shellcheck source=tests/need.sh
. "$(dirname "$0")/need.sh"
need reuse reuse
src=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$src/tools/dist" --tracked "$work" >/dev/null
mkdir "$work/tree"
tar -xzf "$work"/myaddr-*.tar.gz -C "$work/tree" --strip-components=1
echo "linting the release's $(grep -vc "^#" "$work/tree/MANIFEST") files (tools/dist --tracked)"
reuse --root "$work/tree" lint
