#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# tools/dist, on copies of the source in WORK_DIR:
#   dist.sh SOURCE_DIR WORK_DIR
# the tarball of the tracked files (and of an unpacked one, which has no
# git, from its MANIFEST): its layout and list, the same bytes on a second
# run; a tree whose debian/changelog, NEWS or manual page names another
# version refused; and, where git is installed, in a repository of its own:
# a release refused while a tracked file is changed, the names (a snapshot
# before the release, the release from its commit alone, a snapshot of the
# next one after it), a recorded release made again and its sum checked,
# and an altered sum found.  Then each release that SOURCE_DIR's RELEASES
# records, made again from its commit where the history is there.
set -euo pipefail
export LC_ALL=C
unset LANGUAGE
src=$1 work=$2
project=$(sed -n 's/^project(myaddr VERSION \([0-9][0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
# The repository's debian/changelog, without the entry a snapshot adds on
# top, where SOURCE_DIR is an unpacked snapshot.
#   plain_changelog DIR
plain_changelog() {
  awk 'NR == 1 && /^[^ ]* \([^)]*~/ { drop = 1 } drop == 1 && /^ -- / { drop = 2; next }
       drop == 2 { drop = 0; if ($0 == "") next } !drop' "$src/debian/changelog" >"$1/debian/changelog"
}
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
plain_changelog "$export"  # the repository's, not a snapshot's
mkdir -p "$export/any-build/sub" && touch "$export/any-build/CMakeCache.txt" "$export/any-build/sub/object"
"$export/tools/dist" --tracked "$work/four" >/dev/null
files() { tar -tzf "$1" | grep -v '/$' | cut -d/ -f2- | LC_ALL=C sort; }
expect "an export's tarball" "$(files "$work/one/$name.tar.gz")" "$(files "$work/four"/*.tar.gz)"
# A snapshot of the next release: this one, or the one after it if that is
# recorded.
next=${project%.*}.$((${project##*.} + 1))
following=$project
! grep -q "^$project " "$src/RELEASES" || following=$next
expect "an export's name" "myaddr-$following~export.tar.gz" "$(cd "$work/four" && echo *.tar.gz)"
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
refused NEWS "1s/^myaddr $project/myaddr 9.9.9/" NEWS
refused man/myaddr.1.in '/^\.TH /s/"myaddr [^"]*"/"myaddr 9.9.9"/' man/myaddr.1.in
refused po/de.po 's/^"Project-Id-Version: myaddr [^\\]*/"Project-Id-Version: myaddr 9.9.9/' po/de.po

# A release: from a git checkout alone, refused while a tracked file is
# changed, and then the commit's bytes, named as RELEASES says.
if ! git --version >/dev/null 2>&1; then
  echo "dist: the release's own checks skipped: git is not installed"
  exit 0
fi
repo=$work/repo
cp -a "$tree" "$repo"
rm "$repo/MANIFEST"
# The repository's changelog, not the snapshot's.
plain_changelog "$repo"
export GIT_AUTHOR_NAME=test GIT_AUTHOR_EMAIL=test@example.org GIT_COMMITTER_NAME=test GIT_COMMITTER_EMAIL=test@example.org
time=1700000000  # 2023-11-14 UTC
commit() { GIT_AUTHOR_DATE=@$time GIT_COMMITTER_DATE=@$time git -C "$repo" commit -qam "$1"; time=$((time + 86400)); }
git -C "$repo" init -q
# No record of this version yet: a development snapshot, before it.
grep -v "^$project " "$repo/RELEASES" >"$work/releases" && cp "$work/releases" "$repo/RELEASES"
git -C "$repo" add -A
commit development
# The name tools/dist gives in DIR, and the version of its debian/changelog.
made() { (cd "$1" && echo *.tar.gz); }
said_version() { tar -xzOf "$1"/*.tar.gz --wildcards '*/debian/changelog' | sed -n '1s/^myaddr (\([^)]*\)-[^-)]*).*/\1/p'; }
"$repo/tools/dist" "$work/development" >/dev/null
# Before the first release, the count is of every commit.
snapshot=$project~git1.$(git -C "$repo" rev-parse --short=7 HEAD)
expect "a commit before the release" "myaddr-$snapshot.tar.gz" "$(made "$work/development")"
expect "tools/dist --name" "myaddr-$snapshot" "$("$repo/tools/dist" --name)"
expect "the snapshot's debian/changelog" "$snapshot" "$(said_version "$work/development")"
# Its own entry, above the repository's, which are as they were.
snapshot_changelog=$(tar -xzOf "$work/development"/*.tar.gz --wildcards '*/debian/changelog')
expect "the snapshot's entry" "  * Snapshot of upstream commit $(git -C "$repo" rev-parse HEAD)." \
  "$(sed -n 3p <<<"$snapshot_changelog")"
expect "the entries below the snapshot's" "$(cat "$repo/debian/changelog")" "$(tail -n +7 <<<"$snapshot_changelog")"
if command -v dpkg-parsechangelog >/dev/null; then
  dpkg-parsechangelog -l - -S Version <<<"$snapshot_changelog" >/dev/null || fail "dpkg-parsechangelog refused the snapshot's changelog"
  dpkg-parsechangelog -l - -S Timestamp <<<"$snapshot_changelog" |
    { read -r t && [ "$t" -gt "$(dpkg-parsechangelog -l "$repo/debian/changelog" -S Timestamp)" ]; } ||
    fail "the snapshot's entry is not dated after the one below it"
fi
# The release commit, which says it is the release.
echo "$project this-commit" >>"$repo/RELEASES"
commit release
released=$(git -C "$repo" rev-parse HEAD)
"$repo/tools/dist" "$work/release" >/dev/null
name=myaddr-$project
expect "the release commit" "$name.tar.gz" "$(made "$work/release")"
expect "tools/dist --name at the release commit" "$name" "$("$repo/tools/dist" --name)"
expect "the release's debian/changelog" "$project" "$(said_version "$work/release")"
echo "# changed" >>"$repo/NEWS"
if out=$("$repo/tools/dist" "$work/changed" 2>&1); then fail "a release was made with NEWS changed"; fi
case $out in *"uncommitted changes"*NEWS*) ;; *) fail "the refusal does not name the change: $out" ;; esac
"$repo/tools/dist" --head "$work/head" >/dev/null
cmp "$work/release/$name.tar.gz" "$work/head/$name.tar.gz" || fail "--head differs from the release of the same commit"
expect "the release's files" "$(grep -v '^#' "$tree/MANIFEST")" \
  "$(tar -xzOf "$work/release/$name.tar.gz" "$name/MANIFEST" | grep -v '^#')"
# The work tree's files are never the release, even when they are the
# commit's.
git -C "$repo" checkout -q NEWS
"$repo/tools/dist" --tracked "$work/tracked" >/dev/null
expect "--tracked at the release commit" "myaddr-$next~git0.${released:0:7}.tar.gz" "$(made "$work/tracked")"
# A commit after it, before the record: a snapshot of the next release,
# counted from the release commit.
echo "# after" >>"$repo/README.md"
commit after
"$repo/tools/dist" "$work/after" >/dev/null
after=$next~git1.$(git -C "$repo" rev-parse --short=7 HEAD)
expect "a commit after the release" "myaddr-$after.tar.gz" "$(made "$work/after")"
# The record, in a later commit; made again from its commit, and an altered
# sum found.
sum=$(cut -d' ' -f1 "$work/release/$name.tar.gz.sha256")
sed -i "s/^$project this-commit\$/$project $released $sum/" "$repo/RELEASES"
commit record
"$repo/tools/dist" "$work/recorded" >/dev/null
recorded=$next~git2.$(git -C "$repo" rev-parse --short=7 HEAD)
expect "the commit of the record" "myaddr-$recorded.tar.gz" "$(made "$work/recorded")"
# Ten more commits within a second of each other: their snapshots sort in
# commit order whatever their hashes.
snapshots=("$recorded")
for i in $(seq 1 10); do
  echo "# same day $i" >>"$repo/README.md"
  GIT_AUTHOR_DATE=@$time GIT_COMMITTER_DATE=@$time git -C "$repo" commit -qam "same day $i"
  named=$("$repo/tools/dist" --name)
  snapshots+=("${named#myaddr-}")
done
"$repo/tools/dist" --verify "$project" || fail "the recorded release was not made again"
# The recorded release, made where asked, with its recorded sum.
"$repo/tools/dist" "$project" "$work/asked" >/dev/null
expect "tools/dist $project DIR" "$name.tar.gz $name.tar.gz.sha256" "$(cd "$work/asked" && echo *)"
expect "the recorded release's sum" "$sum" "$(cut -d' ' -f1 "$work/asked/$name.tar.gz.sha256")"
cmp "$work/release/$name.tar.gz" "$work/asked/$name.tar.gz" || fail "tools/dist $project DIR differs from the release"
altered=$( (echo "$sum" | cut -c1 | tr 0-9a-f 1-9a-f0; echo "$sum" | cut -c2-) | tr -d '\n')
sed -i "s/ $sum\$/ $altered/" "$repo/RELEASES"
if out=$("$repo/tools/dist" --verify "$project" 2>&1); then fail "--verify took an altered sum"; fi
case $out in *"has the SHA-256 $sum; RELEASES records $altered"*) echo "altered sum found: $out" ;;
  *) fail "--verify's refusal of an altered sum: $out" ;; esac
git -C "$repo" checkout -q RELEASES
# Debian's order: each snapshot before the release it leads to.
if command -v dpkg >/dev/null; then
  minor=${project#*.} minor=${minor%%.*}
  pairs=("$snapshot $project" "$project $after" "$after $recorded" "$after $next" "$after ${project%%.*}.$((minor + 1)).0")
  for i in $(seq 1 10); do pairs+=("${snapshots[i - 1]} ${snapshots[i]}"); done
  pairs+=("${snapshots[10]} $next")
  for pair in "${pairs[@]}"; do
    # shellcheck disable=SC2086 # two versions
    dpkg --compare-versions ${pair% *} lt ${pair#* } || fail "Debian's order: not ${pair% *} < ${pair#* }"
  done
fi
echo "dist: $name.tar.gz made, refused and made again as it should; snapshots $snapshot, $after, ${snapshots[*]}"

# The releases recorded: each made again from its commit.
if [ "$(git -C "$src" rev-parse --show-toplevel 2>/dev/null)" != "$(cd "$src" && pwd -P)" ]; then
  echo "dist: the recorded releases not made again: $src is not a git checkout"
  exit 0
fi
while read -r v c s; do
  [ -n "$s" ] || continue
  if ! git -C "$src" cat-file -e "$c^{commit}" 2>/dev/null; then
    echo "dist: $v not made again: its commit $c is not in this history"
    continue
  fi
  "$src/tools/dist" --verify "$v" || fail "release $v"
done < <(grep -v '^#' "$src/RELEASES")
