#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# Installs both kinds of libmyaddr side by side into an empty prefix, from
# one build (both) or from a shared and a static build installed one after
# the other (two), and links users of each kind against that prefix alone:
# C users through pkg-config (-lmyaddr, -l:libmyaddr.a, and cc -static) and
# C++ users through find_package (myaddr::myaddr, by the README's own
# lines, with and without BUILD_SHARED_LIBS; myaddr::myaddr_shared,
# myaddr::myaddr_static).  Each runs
# in a network namespace with only loopback up and says which library it
# runs on; a static user needs no libmyaddr.so.1.  The one build is also
# installed with --prefix OTHER and into DESTDIR stages, for pkg-config
# users of each, and a build without the command (MYADDR_BUILD_COMMAND=OFF)
# installs the same less the command and myaddr(1), for a pkg-config user
# of its own.  Then it removes the build tree, moves the prefix, and
# checks that the moved tree still serves pkg-config and prints the German
# message from its own catalogue.
#   run.sh SOURCE_DIR WORK_DIR both|two GENERATOR DENY_LIST_EXEC [CMAKE_ARG...]
# DENY_LIST_EXEC runs a program with the interface list refused.  The CMake
# arguments (compilers, flags, toolchain file) go to every nested build, so
# that they build for the calling build's target.  In the environment,
# MYADDR_TEST_CC is the C compiler command for the pkg-config users
# (default: cc), MYADDR_TEST_RUN the emulator that runs the target's
# programs (default: none), and MYADDR_TEST_TARGET a program of the calling
# build, whose ELF class, byte order and machine everything built here must
# share; MYADDR_TEST_LOCALE and MYADDR_TEST_LOCPATH, the tests' UTF-8 locale;
# MYADDR_TEST_VERSION, the project's version (the library file's suffix).
set -euo pipefail
# Other programs' output is read untranslated, in the C locale.
export LC_ALL=C
unset LANGUAGE
src=$1 work=$2 mode=$3 generator=$4 deny_list=$5
shift 5
tests=$src/tests
# shellcheck source=tests/need.sh
. "$tests/need.sh"
# shellcheck source=tests/downstream/readme.sh
. "$tests/downstream/readme.sh"
need pkg-config pkg-config
need readelf binutils
read -ra target_cc <<<"${MYADDR_TEST_CC:-cc}"
read -ra run <<<"${MYADDR_TEST_RUN:-}"
prefix=$work/prefix
so=libmyaddr.so.${MYADDR_TEST_VERSION:?the project version (MYADDR_TEST_VERSION)}

fail() { echo "FAIL: $*" >&2; exit 1; }
expect() { [ "$2" = "$3" ] || fail "$1: expected '$2', got '$3'"; }

# build DIR CMAKE_ARG...: configures and builds myaddr for $prefix.
build() {
  local dir=$1
  shift
  cmake -S "$src" -B "$dir" -G "$generator" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DMYADDR_BUILD_TESTS=OFF -DMYADDR_BUILD_BENCHMARKS=OFF "$@" >/dev/null
  cmake --build "$dir" >/dev/null
}

rm -rf "$work"
case $mode in
both)
  build "$work/build" -DBUILD_SHARED_LIBS=ON -DMYADDR_BOTH_KINDS=ON "$@"
  cmake --install "$work/build" >/dev/null
  ;;
two)
  build "$work/build-shared" -DBUILD_SHARED_LIBS=ON "$@"
  build "$work/build" -DBUILD_SHARED_LIBS=OFF "$@"
  cmake --install "$work/build-shared" >/dev/null
  cmake --install "$work/build" >/dev/null
  rm -rf "$work/build-shared"
  ;;
*) fail "unknown mode '$mode'" ;;
esac

expected=$(printf '%s\n' bin/myaddr include/myaddr.h \
  lib/libmyaddr.so lib/libmyaddr.so.1 "lib/$so" lib/libmyaddr.a \
  lib/cmake/myaddr/myaddrConfig.cmake lib/cmake/myaddr/myaddrConfigVersion.cmake \
  lib/cmake/myaddr/myaddr-{shared,static}-targets{,-relwithdebinfo}.cmake \
  lib/pkgconfig/myaddr.pc share/locale/de/LC_MESSAGES/myaddr.mo \
  share/man/man1/myaddr.1 share/man/man3/get_myaddress.3 share/man/man3/myaddr_get.3 | sort)
expect layout "$expected" "$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)"
# shellcheck disable=SC2016 # the dollar is the package's own
for kind in shared static; do
  expect "include directories of myaddr::myaddr_$kind" 'INTERFACE_INCLUDE_DIRECTORIES "${_IMPORT_PREFIX}/include"' \
    "$(grep -h INTERFACE_INCLUDE_DIRECTORIES "$prefix/lib/cmake/myaddr/myaddr-$kind-targets.cmake" | sed 's/^ *//')"
done

# pc_user PC_DIR OUTPUT [LINK_FORM]: a C user built through the myaddr.pc in
# PC_DIR; LINK_FORM is shared (-lmyaddr, the default), archive
# (-l:libmyaddr.a) or static (cc -static).
pc_user() {
  local pc=$1 out=$2 form=${3:-shared}
  local -a cflags libs link=()
  read -ra cflags <<<"$(PKG_CONFIG_PATH=$pc pkg-config --cflags myaddr)"
  case $form in
    shared)
      read -ra libs <<<"$(PKG_CONFIG_PATH=$pc pkg-config --libs myaddr)"
      link=("-Wl,-rpath,$(PKG_CONFIG_PATH=$pc pkg-config --variable=libdir myaddr)") ;;
    archive) libs=(-L"$(PKG_CONFIG_PATH=$pc pkg-config --variable=libdir myaddr)" -l:libmyaddr.a) ;;
    static)
      read -ra libs <<<"$(PKG_CONFIG_PATH=$pc pkg-config --static --libs myaddr)"
      link=(-static) ;;
  esac
  "${target_cc[@]}" -std=c99 -Wall -Wextra -Wpedantic -Werror -I"$tests" "${cflags[@]}" \
    "$tests/downstream/consumer.c" -o "$out" "${link[@]}" "${libs[@]}"
}

pc_user "$prefix/lib/pkgconfig" "$work/c-user"
pc_user "$prefix/lib/pkgconfig" "$work/c-user-archive" archive
pc_user "$prefix/lib/pkgconfig" "$work/c-user-static" static
readme_lines "$src" find_package >"$work/readme-find_package.cmake"
cmake -S "$tests/downstream" -B "$work/cxx" -G "$generator" -DCMAKE_PREFIX_PATH="$prefix" \
  -DMYADDR_TESTS_DIR="$tests" -DMYADDR_README_LINES="$work/readme-find_package.cmake" "$@" >/dev/null
cmake --build "$work/cxx" >/dev/null
cmake -S "$tests/downstream" -B "$work/cxx-static" -G "$generator" -DCMAKE_PREFIX_PATH="$prefix" \
  -DMYADDR_TESTS_DIR="$tests" -DMYADDR_README_LINES="$work/readme-find_package.cmake" -DBUILD_SHARED_LIBS=OFF \
  "$@" >/dev/null
cmake --build "$work/cxx-static" --target app >/dev/null

# Each user and the kind of library it should run on.
users=(
  "$work/c-user" shared
  "$work/c-user-archive" static
  "$work/c-user-static" static
  "$work/cxx/app" shared
  "$work/cxx/consumer_shared" shared
  "$work/cxx/consumer_static" static
  "$work/cxx-static/app" static
)

# Built for the calling build's target, not for the host.
elf_kind() { LC_ALL=C readelf -h "$1" | sed -n 's/^ *\(Class\|Data\|Machine\): *//p' | paste -sd ';'; }
if [ -n "${MYADDR_TEST_TARGET:-}" ]; then
  target=$(elf_kind "$MYADDR_TEST_TARGET")
  for ((i = 0; i < ${#users[@]}; i += 2)); do
    expect "target of ${users[i]}" "$target" "$(elf_kind "${users[i]}")"
  done
  expect "target of the installed myaddr" "$target" "$(elf_kind "$prefix/bin/myaddr")"
fi

# A static user needs no libmyaddr.so.1 (and a fully static one nothing).
needed() { LC_ALL=C readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(libmyaddr[^]]*\)\]/\1/p'; }
for ((i = 0; i < ${#users[@]}; i += 2)); do
  want=
  [ "${users[i + 1]}" = shared ] && want=libmyaddr.so.1
  expect "libmyaddr NEEDED by ${users[i]}" "$want" "$(needed "${users[i]}")"
done

need_netns
inns() { netns sh -c 'ip link set lo up && exec "$@"' sh "${run[@]}" "$@"; }

# runs_on USER LIBRARY: USER prints the address and the library it runs on.
runs_on() { expect "$1" "127.0.0.1:111
library: $2" "$(inns "$1")"; }
for ((i = 0; i < ${#users[@]}; i += 2)); do
  library=none
  [ "${users[i + 1]}" = shared ] && library=$prefix/lib/$so
  runs_on "${users[i]}" "$library"
done
expect "installed myaddr" 127.0.0.1:111 "$(inns "$prefix/bin/myaddr")"

# The one build installed elsewhere: with --prefix, and into DESTDIR stages
# (which a pkg-config user may use as they are).  Installed into /usr, the
# file says /usr plainly, so that pkg-config leaves out the system
# directories, as for the Debian package.
if [ "$mode" = both ]; then
  cmake --install "$work/build" --prefix "$work/other" >/dev/null
  pc_user "$work/other/lib/pkgconfig" "$work/other-user"
  runs_on "$work/other-user" "$work/other/lib/$so"
  DESTDIR=$work/stage cmake --install "$work/build" --prefix /opt/myaddr >/dev/null
  staged=$work/stage/opt/myaddr
  pc_user "$staged/lib/pkgconfig" "$work/staged-user"
  runs_on "$work/staged-user" "$staged/lib/$so"
  DESTDIR=$work/usr-stage cmake --install "$work/build" --prefix /usr >/dev/null
  usr_pc=$work/usr-stage/usr/lib/pkgconfig
  expect "prefix of myaddr.pc installed into /usr" prefix=/usr "$(grep '^prefix=' "$usr_pc/myaddr.pc")"
  expect "pkg-config of myaddr.pc installed into /usr" -lmyaddr \
    "$(PKG_CONFIG_PATH=$usr_pc pkg-config --cflags --libs myaddr | xargs)"

  # The library alone: no command, no myaddr(1), the rest as above.
  library=$work/library
  build "$work/build-library" -DBUILD_SHARED_LIBS=ON -DMYADDR_BOTH_KINDS=ON -DMYADDR_BUILD_COMMAND=OFF "$@"
  expect "the myaddr command in a build without it" "" "$(find "$work/build-library" -name myaddr -type f)"
  cmake --install "$work/build-library" --prefix "$library" >/dev/null
  expect "layout without the command" "$(grep -vx -e bin/myaddr -e share/man/man1/myaddr.1 <<<"$expected")" \
    "$(cd "$library" && find . -type f -o -type l | sed 's|^\./||' | sort)"
  pc_user "$library/lib/pkgconfig" "$work/library-user"
  runs_on "$work/library-user" "$library/lib/$so"
  rm -rf "$work/build-library"
fi

# German, with the interface list refused: the message must come from the
# tree's own catalogue with no step of the program's own beyond setlocale().
german() {
  local what=$1 status=0 err
  shift
  err=$(LC_ALL=$MYADDR_TEST_LOCALE LOCPATH=$MYADDR_TEST_LOCPATH LANGUAGE=de "${run[@]}" "$@" 2>&1 >/dev/null) ||
    status=$?
  expect "status of $what with the list refused" 1 "$status"
  case $err in
    "get_myaddress: ioctl (Schnittstellenkonfiguration abfragen): "?*) ;;
    *) fail "German message of $what: got '$err'" ;;
  esac
}

# Nothing is left of the build tree from here on.
rm -rf "$work/build"
# A static library keeps the path it was configured with.
german "the static user" "$work/c-user-archive" --deny-list

# Moved, with nothing left where it was installed: myaddr.pc follows.
moved=$work/moved
mv "$prefix" "$moved"
german "the moved myaddr" "$deny_list" "$moved/bin/myaddr"
pc_user "$moved/lib/pkgconfig" "$work/moved-user"
expect "libdir of the moved myaddr.pc" "$moved/lib" \
  "$(cd "$(PKG_CONFIG_PATH=$moved/lib/pkgconfig pkg-config --variable=libdir myaddr)" && pwd)"
german "a user of the moved library" "$work/moved-user" --deny-list
echo "$mode: layout, both kinds through pkg-config and find_package, other prefixes, German from the moved tree: ok"
