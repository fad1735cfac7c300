#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# myaddr as a part of a parent project (tests/downstream/parent), taken in
# by the README's own lines for add_subdirectory (the source as myaddr/
# beside the parent's CMakeLists.txt) and for FetchContent (the release
# tarball there, as tools/dist --tracked makes it, under the README's name
# and sum): configured twice, without a warning, the parent's
# own libraries keep their kind (static: the parent sets no
# BUILD_SHARED_LIBS), myaddr's follows the parent's, nothing of myaddr's
# lands in the parent's cache, the parent builds the library alone (no
# myaddr command), and the parent's install holds only its own files.  Then
# a parent that asks for them (BUILD_SHARED_LIBS=ON, MYADDR_INSTALL=ON) gets
# shared libraries and myaddr's files installed: with the command and
# myaddr(1) where it also asks for MYADDR_BUILD_COMMAND=ON (through
# add_subdirectory), the library's alone where it does not (FetchContent).
# The user linked with myaddr::myaddr (`app`) runs in a network namespace.
#   parent.sh SOURCE_DIR WORK_DIR GENERATOR [CMAKE_ARG...]
# MYADDR_TEST_VERSION in the environment is the project's version.
set -euo pipefail
# Other programs' output is read untranslated, in the C locale.
export LC_ALL=C
unset LANGUAGE
src=$1 work=$2 generator=$3
shift 3
nested=("$@")
so=libmyaddr.so.${MYADDR_TEST_VERSION:?the project version (MYADDR_TEST_VERSION)}
# shellcheck source=tests/need.sh
. "$src/tests/need.sh"
# shellcheck source=tests/downstream/readme.sh
. "$src/tests/downstream/readme.sh"
need readelf binutils

fail() { echo "FAIL: $*" >&2; exit 1; }
expect() { [ "$2" = "$3" ] || fail "$1: expected '$2', got '$3'"; }
kinds() { printf 'before %s\nafter %s\nmyaddr %s\n' "$1" "$2" "$3"; }
installed() { (cd "$1" && find . -type f -o -type l | sed 's|^\./||' | sort); }
needed() { LC_ALL=C readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(libmyaddr[^]]*\)\]/\1/p'; }

rm -rf "$work"
mkdir -p "$work"
"$src/tools/dist" --tracked "$work/dist" >/dev/null
users=()
for way in subdirectory fetch; do
  # The parent's source: its CMakeLists.txt and part.c, the README's lines,
  # and what they take myaddr from.
  parent=$work/$way-source
  mkdir "$parent"
  cp "$src/tests/downstream/parent/CMakeLists.txt" "$src/tests/downstream/parent/part.c" "$parent/"
  case $way in
    subdirectory)
      readme_lines "$src" "add_subdirectory(" >"$parent/readme.cmake"
      ln -s "$src" "$parent/myaddr" ;;
    fetch)
      readme_lines "$src" "FetchContent_MakeAvailable(" >"$parent/readme.cmake"
      # shellcheck disable=SC2016 # CMake's variable, as the README spells it
      tarball=$(sed -n 's|.* URL ${CMAKE_CURRENT_SOURCE_DIR}/\([^ )]*\).*|\1|p' "$parent/readme.cmake")
      [ -n "$tarball" ] || fail "README.md: the FetchContent lines name no tarball beside the project"
      grep -q 'URL_HASH SHA256=' "$parent/readme.cmake" || fail "README.md: the FetchContent lines pin no SHA-256"
      # This tree's tarball in the place of the release the README names
      # (the released test's), under the README's name, with its own sum.
      cp "$work"/dist/myaddr-*.tar.gz "$parent/$tarball"
      sed -i "s/URL_HASH SHA256=[0-9a-f]*/URL_HASH SHA256=$(sha256sum <"$parent/$tarball" | cut -d' ' -f1)/" \
        "$parent/readme.cmake" ;;
  esac
  set -- -DMYADDR_README_LINES="$parent/readme.cmake" -DMYADDR_TESTS_DIR="$src/tests" "${nested[@]}"
  build=$work/$way
  for round in first second; do
    # The README's lines, as written, configure without a warning.
    cmake -S "$parent" -B "$build" -G "$generator" -DCMAKE_INSTALL_PREFIX="$work/$way-install" "$@" >"$build.log" 2>&1 ||
      { cat "$build.log"; fail "$way, $round configure failed"; }
    ! grep -q 'Warning' "$build.log" || { cat "$build.log"; fail "$way, $round configure warned"; }
    expect "$way, $round configure: kinds" "$(kinds STATIC_LIBRARY STATIC_LIBRARY STATIC_LIBRARY)" \
      "$(cat "$build/kinds.txt")"
    expect "$way, $round configure: BUILD_SHARED_LIBS in the parent's cache" "" \
      "$(grep '^BUILD_SHARED_LIBS:' "$build/CMakeCache.txt" || true)"
    expect "$way, $round configure: the parent's build type" "CMAKE_BUILD_TYPE:STRING=" \
      "$(grep '^CMAKE_BUILD_TYPE:' "$build/CMakeCache.txt")"
    expect "$way, $round configure: tests, benchmarks and command in the parent's cache" "" \
      "$(grep -E '^MYADDR_BUILD_(TESTS|BENCHMARKS|COMMAND):' "$build/CMakeCache.txt" || true)"
  done
  cmake --build "$build" >/dev/null
  expect "$way: the myaddr command in the parent's build" "" "$(find "$build" -name myaddr -type f)"
  cmake --install "$build" >/dev/null
  expect "$way: the parent's install" "$(printf '%s\n' bin/app lib/libafter.a lib/libbefore.a)" \
    "$(installed "$work/$way-install")"
  expect "$way: libmyaddr NEEDED by the static user" "" "$(needed "$build/app")"
  users+=("$build/app" none)

  # Asked for: the parent's BUILD_SHARED_LIBS, and myaddr's install rules;
  # through add_subdirectory, the command too.
  asked=$work/$way-asked
  command=()
  [ "$way" = subdirectory ] && command=(-DMYADDR_BUILD_COMMAND=ON)
  cmake -S "$parent" -B "$asked" -G "$generator" -DCMAKE_INSTALL_PREFIX="$asked-install" \
    -DBUILD_SHARED_LIBS=ON -DMYADDR_INSTALL=ON "${command[@]}" "$@" >/dev/null
  expect "$way, asked: kinds" "$(kinds SHARED_LIBRARY SHARED_LIBRARY SHARED_LIBRARY)" "$(cat "$asked/kinds.txt")"
  cmake --build "$asked" >/dev/null
  cmake --install "$asked" >/dev/null
  for f in bin/app lib/libbefore.so lib/libafter.so lib/libmyaddr.so.1 include/myaddr.h \
           lib/pkgconfig/myaddr.pc lib/cmake/myaddr/myaddrConfig.cmake share/man/man3/get_myaddress.3; do
    [ -e "$asked-install/$f" ] || fail "$way, asked: $f is not installed"
  done
  for f in bin/myaddr share/man/man1/myaddr.1; do
    if [ ${#command[@]} = 0 ]; then
      [ ! -e "$asked-install/$f" ] || fail "$way, asked without the command: $f is installed"
    else
      [ -e "$asked-install/$f" ] || fail "$way, asked with the command: $f is not installed"
    fi
  done
  expect "$way, asked: libmyaddr NEEDED by the user" libmyaddr.so.1 "$(needed "$asked/app")"
  users+=("$asked/app" "$(find "$asked" -name "$so")")
done

need_netns
for ((i = 0; i < ${#users[@]}; i += 2)); do
  expect "${users[i]}" "127.0.0.1:111
library: ${users[i + 1]}" "$(netns sh -c 'ip link set lo up && exec "$@"' sh "${users[i]}")"
done
echo "parent: add_subdirectory and FetchContent, twice each; kinds, cache, install and users: ok"
