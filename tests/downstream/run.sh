#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs myaddr into an empty prefix, builds a C user through pkg-config
# and a C++ user through find_package against that prefix alone, and runs
# them in a network namespace with only loopback up.  Then it removes the
# build tree, moves the prefix, and checks that the moved tree still prints
# the German message from its own catalogue.
#   run.sh SOURCE_DIR WORK_DIR shared|static GENERATOR DENY_LIST_EXEC [CMAKE_ARG...]
# DENY_LIST_EXEC runs a program with the interface list refused.  The CMake
# arguments (compilers, flags, toolchain file) go to both nested builds, so
# that they build for the calling build's target.  In the environment,
# MYADDR_TEST_CC is the C compiler command for the pkg-config user (default:
# cc), MYADDR_TEST_RUN the emulator that runs the target's programs
# (default: none), and MYADDR_TEST_TARGET a program of the calling build,
# whose ELF class, byte order and machine everything built here must share;
# MYADDR_TEST_LOCALE and MYADDR_TEST_LOCPATH, the tests' UTF-8 locale.
set -euo pipefail
src=$1 work=$2 kind=$3 generator=$4 deny_list=$5
shift 5
read -ra target_cc <<<"${MYADDR_TEST_CC:-cc}"
read -ra run <<<"${MYADDR_TEST_RUN:-}"
tests=$src/tests
prefix=$work/prefix
shared=ON
[ "$kind" = static ] && shared=OFF

fail() { echo "FAIL: $*" >&2; exit 1; }
expect() { [ "$2" = "$3" ] || fail "$1: expected '$2', got '$3'"; }

rm -rf "$work"
cmake -S "$src" -B "$work/build" -G "$generator" -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DBUILD_SHARED_LIBS=$shared -DMYADDR_BUILD_TESTS=OFF -DMYADDR_BUILD_BENCHMARKS=OFF "$@" >/dev/null
cmake --build "$work/build" >/dev/null
cmake --install "$work/build" >/dev/null

if [ "$kind" = shared ]; then
  libs='lib/libmyaddr.so lib/libmyaddr.so.1 lib/libmyaddr.so.1.0.0'
else
  libs='lib/libmyaddr.a'
fi
expected=$(printf '%s\n' bin/myaddr include/myaddr.h $libs \
  lib/cmake/myaddr/myaddrConfig.cmake lib/cmake/myaddr/myaddrConfigVersion.cmake \
  lib/cmake/myaddr/myaddrTargets.cmake lib/cmake/myaddr/myaddrTargets-relwithdebinfo.cmake \
  lib/pkgconfig/myaddr.pc share/locale/de/LC_MESSAGES/myaddr.mo \
  share/man/man1/myaddr.1 share/man/man3/get_myaddress.3 | sort)
expect layout "$expected" "$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)"

export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
libdir=$(pkg-config --variable=libdir myaddr)
# shellcheck disable=SC2046
"${target_cc[@]}" -std=c99 -Wall -Wextra -Wpedantic -Werror -I"$tests" $(pkg-config --cflags myaddr) \
  "$tests/downstream/consumer.c" -o "$work/c-user" $(pkg-config --libs myaddr) -Wl,-rpath,"$libdir"
cmake -S "$tests/downstream" -B "$work/cxx" -G "$generator" -DCMAKE_PREFIX_PATH="$prefix" \
  -DMYADDR_TESTS_DIR="$tests" "$@" >/dev/null
cmake --build "$work/cxx" >/dev/null

# Built for the calling build's target, not for the host.
elf_kind() { LC_ALL=C readelf -h "$1" | sed -n 's/^ *\(Class\|Data\|Machine\): *//p' | paste -sd ';'; }
if [ -n "${MYADDR_TEST_TARGET:-}" ]; then
  target=$(elf_kind "$MYADDR_TEST_TARGET")
  for f in "$work/c-user" "$work/cxx/consumer" "$prefix/bin/myaddr"; do
    expect "target of $f" "$target" "$(elf_kind "$f")"
  done
fi

if ! unshare -n true 2>/dev/null; then
  [ -n "${MYADDR_REQUIRE_NETNS:-}" ] && fail "cannot create a network namespace"
  echo "skipped: running the users needs a network namespace (run as root)"
  exit 77
fi

library=none
[ "$kind" = shared ] && library=$libdir/libmyaddr.so.1.0.0
for user in "$work/c-user" "$work/cxx/consumer"; do
  out=$(unshare -n sh -c 'ip link set lo up && exec "$@"' sh "${run[@]}" "$user")
  expect "$user" "127.0.0.1:111
library: $library" "$out"
done
expect "installed myaddr" 127.0.0.1:111 "$(unshare -n sh -c 'ip link set lo up && exec "$@"' sh "${run[@]}" "$prefix/bin/myaddr")"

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
[ "$kind" = static ] && german "the static user" "$work/c-user" --deny-list

# Moved, with nothing left where it was installed.
moved=$work/moved
mv "$prefix" "$moved"
german "the moved myaddr" "$deny_list" "$moved/bin/myaddr"
if [ "$kind" = shared ]; then
  export PKG_CONFIG_PATH=$moved/lib/pkgconfig
  expect "moved libdir" "$moved/lib" "$(pkg-config --define-prefix --variable=libdir myaddr)"
  # shellcheck disable=SC2046
  "${target_cc[@]}" -std=c99 -I"$tests" $(pkg-config --define-prefix --cflags myaddr) "$tests/downstream/consumer.c" \
    -o "$work/moved-user" $(pkg-config --define-prefix --libs myaddr) -Wl,-rpath,"$moved/lib"
  german "a user of the moved library" "$work/moved-user" --deny-list
fi
echo "$kind: layout, pkg-config and find_package users, German message from the moved tree: ok"
