#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# tools/dist, on copies of the source in WORK_DIR:
#   dist.sh SOURCE_DIR WORK_DIR
# the tarball of the tracked files (and of an unpacked one, which has no
# git, from its MANIFEST): its layout and list, the same bytes on a second
# run; a tree whose debian/changelog, NEWS or manual page names another
# version refused; and, where git is installed, a release refused while a
# tracked file is changed, then made from the commit.
set -euo pipefail
src=$1 work=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
expect() { [ "$2" = "$3" ] || fail "$1: expected '$2', got '$3'"; }
rm -rf "$work"
mkdir -p "$work"

# The tarball of the tracked files, unpacked: the unpacked release.  Its
# name says the version.
said=$("$src/tools/dist" --tracked "$work/one")
tarball=${said%%$'\n'*}
name=$(basename "$tarball" .tar.gz)
version=${name#myaddr-}
[ "$tarball" = "$work/one/$name.tar.gz" ] || fail "tools/dist made '$tarball'"
(cd "$work/one" && sha256sum -c --quiet "$name.tar.gz.sha256") || fail "the sum does not match"
tar -xzf "$work/one/$name.tar.gz" -C "$work"
tree=$work/$name
expect "the tarball's top" "$name/" "$(tar -tzf "$work/one/$name.tar.gz" | cut -d/ -f1 | sort -u | sed 's|$|/|')"
[ ! -e "$tree/.ci" ] || fail ".ci/ is in the tarball"
{ [ -f "$tree/debian/control" ] && [ -x "$tree/tools/dist" ]; } || fail "debian/ or tools/dist is missing"
expect "MANIFEST against the tarball's files" "$(cd "$tree" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)" \
  "$(grep -v '^#' "$tree/MANIFEST")"
spdx=SPDX  # spelt apart, so that this line is not read as this file's own licence
grep -q "^# $spdx-License-Identifier: MIT\$" "$tree/MANIFEST" || fail "MANIFEST carries no licence line"

# Not a git checkout of its own: from the unpacked release's MANIFEST,
# whatever else lies in the tree, twice, byte for byte; but no release.
mkdir -p "$tree/build-leftover" && echo x >"$tree/build-leftover/file"
"$tree/tools/dist" --tracked "$work/two" >/dev/null
"$tree/tools/dist" --tracked "$work/three" >/dev/null
cmp "$work/two/$name.tar.gz" "$work/three/$name.tar.gz" || fail "two runs give different bytes"
expect "the unpacked release's own tarball" "$(tar -tzf "$work/one/$name.tar.gz")" "$(tar -tzf "$work/two/$name.tar.gz")"
! tar -tzf "$work/two/$name.tar.gz" | grep -q leftover || fail "a file MANIFEST does not name went in"
rm -rf "$tree/build-leftover"
# An export with neither git nor MANIFEST: every file but its build trees.
export=$work/export
cp -a "$tree" "$export"
rm "$export/MANIFEST"
mkdir -p "$export/any-build/sub" && touch "$export/any-build/CMakeCache.txt" "$export/any-build/sub/object"
"$export/tools/dist" --tracked "$work/four" >/dev/null
expect "an export's tarball" "$(tar -tzf "$work/one/$name.tar.gz" | grep -v '/$' | LC_ALL=C sort)" \
  "$(tar -tzf "$work/four/$name.tar.gz" | grep -v '/$' | LC_ALL=C sort)"
if out=$("$tree/tools/dist" "$work/no-release" 2>&1); then fail "a release was made from an unpacked tarball"; fi
case $out in *"from a git checkout"*) ;; *) fail "the refusal of an unpacked tarball: $out" ;; esac

# Another version anywhere: refused, naming the file.
#   refused FILE SED_SCRIPT WHAT
refused() {
  local copy=$work/refused out
  rm -rf "$copy" && cp -a "$tree" "$copy"
  sed -i "$2" "$copy/$1"
  cmp -s "$tree/$1" "$copy/$1" && fail "the change to $1 changed nothing"
  if out=$("$copy/tools/dist" --tracked "$work/refused-out" 2>&1); then
    fail "tools/dist took a tree whose $1 names another version"
  fi
  case $out in *"$3"*) echo "refused: $out" ;; *) fail "tools/dist's refusal does not name $3: $out" ;; esac
}
refused debian/changelog "1s/($version-/(9.9.9-/" debian/changelog
refused NEWS "1s/^myaddr $version/myaddr 9.9.9/" NEWS
refused man/myaddr.1.in '/^\.TH /s/"myaddr [^"]*"/"myaddr 9.9.9"/' man/myaddr.1.in

# A release: from a git checkout alone, refused while a tracked file is
# changed, and then the commit's bytes.
if ! git --version >/dev/null 2>&1; then
  echo "dist: the release's own checks skipped: git is not installed"
  exit 0
fi
repo=$work/repo
cp -a "$tree" "$repo"
rm "$repo/MANIFEST"
git -C "$repo" init -q
git -C "$repo" add -A
git -C "$repo" -c user.name=test -c user.email=test@example.org commit -qm release --date=@1700000000
"$repo/tools/dist" "$work/release" >/dev/null
echo "# changed" >>"$repo/NEWS"
if out=$("$repo/tools/dist" "$work/changed" 2>&1); then fail "a release was made with NEWS changed"; fi
case $out in *"uncommitted changes"*NEWS*) ;; *) fail "the refusal does not name the change: $out" ;; esac
"$repo/tools/dist" --head "$work/head" >/dev/null
cmp "$work/release/$name.tar.gz" "$work/head/$name.tar.gz" || fail "--head differs from the release of the same commit"
expect "the release's files" "$(grep -v '^#' "$tree/MANIFEST")" \
  "$(tar -xzOf "$work/release/$name.tar.gz" "$name/MANIFEST" | grep -v '^#')"
echo "dist: $name.tar.gz made, refused and made again as it should"
