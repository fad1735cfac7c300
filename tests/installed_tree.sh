#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# Installed trees, moved after installing with their build trees gone, each
# run with the interface list refused under LANGUAGE=de in the tests' UTF-8
# locale (MYADDR_TEST_LOCALE, found in MYADDR_TEST_LOCPATH): the
# command and a library user find the German catalogue from the file that
# holds the code, however they were started and wherever the library was
# found; a secure-execution copy takes the configured directory only; a
# path too long for the search falls back without a crash.  Then a traced
# run in a network namespace: a command that succeeds opens no locale file.
# The set-user-ID case needs root; any other user runs the rest and then
# skips, saying so.
#   installed_tree.sh SOURCE_DIR GENERATOR DENY_LIST_EXEC MULTIARCH [CMAKE_ARG...]
# DENY_LIST_EXEC runs a program with the list refused; MULTIARCH names the
# second level of the multiarch install's libdir (lib/MULTIARCH).  The CMake
# arguments (compilers, flags) go to the nested builds; MYADDR_TEST_CC in
# the environment is the C compiler command for the library user, and
# MYADDR_TEST_VERSION the project's version (the library file's suffix).
set -euo pipefail
# Other programs' output is read untranslated, in the C locale.
export LC_ALL=C
unset LANGUAGE
src=$1 generator=$2 deny=$3 multiarch=$4
shift 4
read -ra cc <<<"${MYADDR_TEST_CC:-cc}"
version=${MYADDR_TEST_VERSION:?the project version (MYADDR_TEST_VERSION)}
tests=$src/tests

fail() { echo "FAIL: $*" >&2; exit 1; }
# shellcheck source=tests/need.sh
. "$tests/need.sh"

need strace strace
need_netns
# The set-user-ID case needs root: a copy set-user-ID to another user, and
# the filter it runs under installed without no_new_privs.
as_root=no
[ "$(id -u)" = 0 ] && as_root=yes

# The trees lie where any user may look, not in the build directory: the
# set-user-ID copy runs as daemon, who must reach the catalogue it was
# configured with, and a build directory may lie in a home that others
# cannot enter.
work=$(mktemp -d /tmp/myaddr-installed-tree.XXXXXX)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT

# install NAME LIBDIR: installs into $work/NAME-prefix, builds a library
# user against it ($work/NAME-user: tests/c_caller.c, no rpath), removes the build tree and
# moves the prefix to $work/NAME.
install() {
  local name=$1 libdir=$2 prefix=$work/$1-prefix
  shift 2
  cmake -S "$src" -B "$work/$name-build" -G "$generator" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_INSTALL_LIBDIR="$libdir" -DMYADDR_BUILD_TESTS=OFF -DMYADDR_BUILD_BENCHMARKS=OFF "$@" >/dev/null
  cmake --build "$work/$name-build" >/dev/null
  cmake --install "$work/$name-build" >/dev/null
  "${cc[@]}" -std=c99 -Wall -Wextra -Werror -I"$prefix/include" "$tests/c_caller.c" \
    -o "$work/$name-user" -L"$prefix/$libdir" -lmyaddr -pthread
  rm -rf "$work/$name-build"
  mv "$prefix" "$work/$name"
}
install tree lib "$@"
install multiarch "lib/$multiarch" "$@"
tree=$work/tree

# A catalogue planted where a search from a name or a link would look.
planted_po=$work/planted.po
printf '%s\n' 'msgid ""' 'msgstr "Content-Type: text/plain; charset=UTF-8\n"' \
  'msgid "get_myaddress: ioctl (get interface configuration)"' 'msgstr "get_myaddress: planted"' >"$planted_po"
plant() {
  mkdir -p "$1/share/locale/de/LC_MESSAGES"
  msgfmt -o "$1/share/locale/de/LC_MESSAGES/myaddr.mo" "$planted_po"
}

# A directory with a share/locale of its own (planted), holding links to
# the command and to the library file.
elsewhere=$work/elsewhere
plant "$elsewhere"
mkdir -p "$elsewhere/bin" "$elsewhere/lib"
ln -s "$tree/bin/myaddr" "$elsewhere/bin/myaddr"
ln -s "$tree/lib/libmyaddr.so.$version" "$elsewhere/lib/libmyaddr.so.1"

# A copy of the command with a planted catalogue beside it: set-user-ID
# (to daemon, run by root: secure execution; root's alone), and not.
secure=$work/secure
plant "$secure"
mkdir -p "$secure/bin"
cp "$tree/bin/myaddr" "$secure/bin/myaddr-setuid"
cp "$tree/bin/myaddr" "$secure/bin/myaddr"
if [ "$as_root" = yes ]; then
  chown daemon "$secure/bin/myaddr-setuid"
  chmod 4755 "$secure/bin/myaddr-setuid"
fi

# A copy of the command at a path of 4,090 characters, made by steps of
# relative names: its directory fits the search's buffer, its catalogue
# directory does not.
deep=$work/deep
steps=()
mkdir -p "$deep"
length=$((${#deep} + 1))
# The last step keeps at least one character: a step of none would be "e".
while [ $((4090 - 7 - length)) -gt 201 ]; do  # 7: "/myaddr"
  steps+=("$(printf 'd%.0s' {1..200})")
  length=$((length + 201))
done
steps+=("$(printf 'e%.0s' $(seq 1 $((4090 - 7 - length))))")
(cd "$deep" && for s in "${steps[@]}"; do mkdir "$s" && cd "$s"; done && cp "$tree/bin/myaddr" myaddr)
in_deep() {
  cd "$deep"
  for s in "${steps[@]}"; do cd "$s"; done
  [ $(($(pwd | wc -c) - 1 + 7)) = 4090 ] || fail "the deep command's path is not 4,090 characters"
  exec "$@"
}

german='get_myaddress: ioctl (Schnittstellenkonfiguration abfragen): '
english='get_myaddress: ioctl (get interface configuration): '
export LC_ALL=$MYADDR_TEST_LOCALE LOCPATH=$MYADDR_TEST_LOCPATH LANGUAGE=de
unset LD_LIBRARY_PATH LANG LC_MESSAGES

# check TITLE EXPECTED DIR COMMAND...: COMMAND, run in DIR, ends with status
# 1 and prints EXPECTED (german, planted, or any: English or German).
check() {
  local title=$1 expected=$2 dir=$3 status=0 err ok=no
  shift 3
  err=$(cd "$dir" && "$@" 2>&1 >/dev/null) || status=$?
  [ "$status" = 1 ] || fail "$title: status $status, expected 1 ($err)"
  case $expected:$err in
    german:"$german"?*) ok=yes ;;
    planted:"get_myaddress: planted: "?*) ok=yes ;;
    any:"$german"?* | any:"$english"?*) ok=yes ;;
  esac
  [ "$ok" = yes ] || fail "$title: expected the $expected message, got '$err'"
  printf '  %-78s ok\n' "$title"
}

echo "with the list refused, from moved trees:"
# Found beside the code: nothing is at the configured directories now.
check "the command, directly" german "$work" "$deny" "$tree/bin/myaddr"
check "the command by a bare name through execvp, with an empty PATH entry" german "$tree/bin" \
  "$deny" /usr/bin/env PATH=: myaddr
check "the command through a link in a directory with a share/locale of its own" german "$work" \
  "$deny" "$elsewhere/bin/myaddr"
check "the command through fexecve" german "$work" "$deny" --fexecve "$tree/bin/myaddr"
check "a user, the library found by a relative LD_LIBRARY_PATH, then chdir" german "$tree" \
  env LD_LIBRARY_PATH=lib "$deny" "$work/tree-user" call --chdir /
check "a user, the library reached through a link in another directory" german "$work" \
  env LD_LIBRARY_PATH="$elsewhere/lib" "$deny" "$work/tree-user" call
check "a user calling on a thread of PTHREAD_STACK_MIN bytes" german "$work" \
  env LD_LIBRARY_PATH="$tree/lib" "$deny" "$work/tree-user" call --smallest-stack
check "the command of a multiarch install (lib/$multiarch)" german "$work" "$deny" "$work/multiarch/bin/myaddr"
check "a user of a multiarch install" german "$work" \
  env LD_LIBRARY_PATH="$work/multiarch/lib/$multiarch" "$deny" "$work/multiarch-user" call
check "a copy of the command, not set-user-ID: the catalogue beside it" planted "$work" \
  "$deny" "$secure/bin/myaddr"
# The configured directory of the first tree, now holding its catalogue.
mkdir -p "$work/tree-prefix/share/locale/de/LC_MESSAGES"
cp "$tree/share/locale/de/LC_MESSAGES/myaddr.mo" "$work/tree-prefix/share/locale/de/LC_MESSAGES/"
# Secure execution ignores LOCPATH: the set-user-ID copy runs under the
# system's C.UTF-8.  glibc 2.41 (Debian 13) ignores LANGUAGE there, and no
# other locale is at hand: where the command itself says it in English under
# C.UTF-8, the copy may too.
secure_expected=any
err=$(cd "$work" && env -u LOCPATH LC_ALL=C.UTF-8 "$deny" "$tree/bin/myaddr" 2>&1 >/dev/null) || true
[[ $err == "$german"?* ]] && secure_expected=german
setuid_title="the set-user-ID copy (secure execution): the configured directory only"
if [ "$as_root" = yes ]; then
  check "$setuid_title" "$secure_expected" "$work" \
    env -u LOCPATH LC_ALL=C.UTF-8 "$deny" --keep-privileges "$secure/bin/myaddr-setuid"
else
  printf '  %-78s skipped\n' "$setuid_title"
fi
check "the command at a path of 4,090 characters: falls back, no crash" any "$work" in_deep "$deny" ./myaddr

# A command that succeeds reads no locale, and so opens no locale file;
# with the list refused, the same trace shows the files it then opens.
trace=$work/trace
traced() {
  netns sh -c 'ip link set lo up && exec "$@"' sh \
    strace -f -qq -e trace=%file,socket,ioctl -o "$trace" "$@"
}
out=$(traced "$tree/bin/myaddr")
[ "$out" = 127.0.0.1:111 ] || fail "traced command: printed '$out'"
grep -q 'SIOCGIFCONF' "$trace" || fail "the trace shows no list request"
if grep -i 'locale' "$trace"; then fail "a command that succeeds opened the files above"; fi
traced "$deny" "$tree/bin/myaddr" 2>/dev/null && fail "the traced command with the list refused succeeded"
grep -q 'share/locale/de/LC_MESSAGES/myaddr.mo' "$trace" || fail "the trace of a failing command shows no catalogue"
echo "  a command that succeeds opens no locale file (traced), one that fails does      ok"
if [ "$as_root" != yes ]; then
  [ -n "${MYADDR_REQUIRE_NETNS:-}" ] && fail "the set-user-ID case needs root"
  skip "the set-user-ID case needs root (a copy set-user-ID to daemon, run by root); the rest ran and passed"
fi
