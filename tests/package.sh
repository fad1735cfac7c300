#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# The Debian packages, built as a packager builds them: the upstream tarball
# (tools/dist --tracked: the tracked files as they are now, a snapshot whose
# debian/changelog names it) renamed myaddr_VERSION.orig.tar.gz and
# unpacked, then dpkg-buildpackage -us -uc,
# which makes the source package (.dsc, .debian.tar.xz) and the binary
# packages.  In three steps (reprotest, in tools/debian-jobs, builds them
# twice and compares):
#   package.sh build SOURCE_DIR WORK_DIR         builds them in WORK_DIR/a/myaddr-VERSION
#   package.sh check SOURCE_DIR WORK_DIR         lintian --pedantic on the .dsc, .changes
#                                                and .debs, the packages' files, control
#                                                data and binaries; with MYADDR_SYSTEM_INSTALL_TEST=1
#                                                (root; CI sets it) installs all three,
#                                                builds and runs users, removes and purges
#   package.sh autopkgtest SOURCE_DIR WORK_DIR   runs debian/tests (autopkgtest, the null
#                                                virt server) on the packages built: here
#                                                when this system is a throwaway root of
#                                                tools/debian-root, else in a new one of
#                                                this release (root)
# The check step's German message runs in the tests' UTF-8 locale,
# MYADDR_TEST_LOCALE found in MYADDR_TEST_LOCPATH.  MYADDR_TEST_VERSION is
# the project's version, which the tarball's debian/changelog must name,
# or a snapshot's (VERSION~...) of it or of a later one.
set -euo pipefail
# Other programs' output, read here, in the C locale, untranslated.
export LC_ALL=C
unset LANGUAGE
step=$1 src=$2 work=$3
# shellcheck source=tests/need.sh
. "$src/tests/need.sh"

fail() { echo "FAIL: $*" >&2; exit 1; }
expect() { [ "$2" = "$3" ] || fail "$1: expected '$2', got '$3'"; }

# The packager's environment, not the test run's: SOURCE_DATE_EPOCH comes
# from debian/changelog.  Without the package's tests (nocheck): they run
# once for a release, in reprotest's varied build (tools/debian-jobs), and
# that nocheck leaves the packages as they are, reprotest shows too.
buildpackage() {
  local dir=$1
  shift
  (cd "$dir" && env -u SOURCE_DATE_EPOCH -u MYADDR_REQUIRE_NETNS -u MYADDR_SYSTEM_INSTALL_TEST \
     -u DEB_BUILD_PROFILES -u CFLAGS -u CXXFLAGS -u CPPFLAGS -u LDFLAGS DEB_BUILD_OPTIONS=nocheck "$@" \
     dpkg-buildpackage -us -uc -J) >"$dir.log" 2>&1 ||
    { tail -n 80 "$dir.log"; fail "dpkg-buildpackage in $dir failed (whole log: $dir.log)"; }
}

# Without the tools, or the build dependencies, every step is a skip with the
# reason the build step found.
skipped=$work/skipped
if [ "$step" != build ] && [ -f "$skipped" ]; then
  skip "$(cat "$skipped")"
fi
need dpkg-architecture dpkg-dev
need dpkg-buildpackage dpkg-dev

multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
project=${MYADDR_TEST_VERSION:?the project version (MYADDR_TEST_VERSION)}
if [ "$step" = build ]; then
  rm -rf "$work"
  mkdir -p "$work"
  if ! unmet=$(cd "$src" && dpkg-checkbuilddeps 2>&1); then
    unmet=${unmet#*: Unmet build dependencies: }
    echo "the build dependencies ($unmet) are not installed: apt-get build-dep ./" >"$skipped"
    skip "$(cat "$skipped")"
  fi
  # The release's tarball holds debian/ as well: the source package's
  # debian.tar.xz carries the same.
  mkdir -p "$work/a"
  "$src/tools/dist" --tracked "$work/a" >/dev/null || fail "tools/dist failed"
  tarball=$(cd "$work/a" && echo myaddr-*.tar.gz)
  tarball=${tarball%.tar.gz}
  # The package's version is the one the tarball is named after.
  version=$(tar -xzOf "$work/a/$tarball.tar.gz" "$tarball/debian/changelog" | dpkg-parsechangelog -l - -S Version)
  expect "the upstream part of debian/changelog's version" "${tarball#myaddr-}" "${version%-*}"
  echo "$version" >"$work/version"
else
  version=$(cat "$work/version")
fi
upstream=${version%-*}
case $upstream in
  "$project") ;;
  *~*) dpkg --compare-versions "$project" le "${upstream%%~*}" ||
    fail "the snapshot $upstream leads to a version before the project's, $project" ;;
  *) fail "the tarball's debian/changelog names version $upstream, the project (CMakeLists.txt) $project" ;;
esac
orig=myaddr_$upstream.orig.tar.gz
a=$work/a/myaddr-$upstream  # the build that is checked and installed
deb() { echo "$work/a/$1_${version}_$arch.deb"; }

# The upstream tarball, unpacked into DIR (its parent holds the tarball,
# as dpkg-source wants it).
#   unpack DIR
unpack() {
  local dir=$1 parent=${1%/*}
  tar -xzf "$parent/$orig" -C "$parent"
  [ "$parent/myaddr-$upstream" = "$dir" ] || mv "$parent/myaddr-$upstream" "$dir"
}

case $step in
build)
  mv "$work/a/myaddr-$upstream.tar.gz" "$work/a/$orig"
  rm "$work/a/myaddr-$upstream.tar.gz.sha256"
  unpack "$a"
  buildpackage "$a"
  for f in "myaddr_$version.dsc" "myaddr_$version.debian.tar.xz" "myaddr_${version}_$arch.changes"; do
    [ -f "$work/a/$f" ] || fail "no $f was made"
  done
  for p in libmyaddr1 libmyaddr-dev myaddr; do [ -f "$(deb $p)" ] || fail "no package $p was made"; done
  echo "built: $(cd "$work/a" && echo *.dsc *.debian.tar.xz *.deb)"
  ;;

check)
  need lintian lintian
  need hardening-check devscripts
  need pkg-config pkg-config
  # Any E:, W:, I: or P: tag fails, experimental ones (X:) included.  Shown
  # with the overrides, overridden tags are O: with the reason given in
  # debian/*lintian-overrides, except that Debian 11's lintian marks an
  # overridden experimental tag X: too; so the verdict is a second run's,
  # which leaves out what is overridden.
  lint() {
    lintian --pedantic -I -E "$@" "$work/a/myaddr_${version}_$arch.changes" "$work/a/myaddr_$version.dsc" 2>&1 |
      grep -v '^running with root privileges' || true
  }
  lint --show-overrides >"$work/lintian.txt"
  cat "$work/lintian.txt"
  grep -q '^O: ' "$work/lintian.txt" || fail "lintian printed no override: did it run?"
  lint >"$work/lintian-verdict.txt"
  # Any tag but the overridden ones fails (the one warning it takes, it says why).
  "$src/tests/lintian_verdict.sh" "$work/lintian-verdict.txt" "$src/debian/control" || fail "lintian's verdict"

  # Each package's files, exactly.
  files() { dpkg-deb -c "$1" | awk '$6 !~ /\/$/ { print $6 }' | sort; }
  lib=./usr/lib/$multiarch
  doc() { printf '%s\n' "./usr/share/doc/$1/changelog.Debian.gz" "./usr/share/doc/$1/changelog.gz" \
            "./usr/share/doc/$1/copyright"; }
  expect "libmyaddr1 files" "$( { printf '%s\n' "$lib/libmyaddr.so.1" "$lib/libmyaddr.so.$project" \
      ./usr/share/locale/de/LC_MESSAGES/myaddr.mo ./usr/share/lintian/overrides/libmyaddr1; doc libmyaddr1; } | sort)" "$(files "$(deb libmyaddr1)")"
  expect "libmyaddr-dev files" "$( { printf '%s\n' ./usr/include/myaddr.h "$lib/libmyaddr.so" \
      "$lib/libmyaddr.a" "$lib/pkgconfig/myaddr.pc" ./usr/share/man/man3/get_myaddress.3myaddr.gz \
      ./usr/share/man/man3/myaddr_get.3.gz \
      "$lib"/cmake/myaddr/myaddr{Config,ConfigVersion}.cmake \
      "$lib"/cmake/myaddr/myaddr-{shared,static}-targets{,-none}.cmake; doc libmyaddr-dev; } |
      sort)" "$(files "$(deb libmyaddr-dev)")"
  expect "myaddr files" "$( { printf '%s\n' ./usr/bin/myaddr ./usr/share/man/man1/myaddr.1.gz; doc myaddr; } |
      sort)" "$(files "$(deb myaddr)")"

  # Each package's upstream changelog is the upstream NEWS.
  for p in libmyaddr1 libmyaddr-dev myaddr; do
    dpkg-deb --fsys-tarfile "$(deb "$p")" | tar -xOf - "./usr/share/doc/$p/changelog.gz" | gzip -dc |
      cmp -s - "$src/NEWS" || fail "$p: usr/share/doc/$p/changelog.gz is not the upstream NEWS"
  done

  # The command says what it was built from: the package's upstream version
  # (a snapshot's name, for a snapshot).
  rm -rf "$work/myaddr-deb" && dpkg-deb -x "$(deb myaddr)" "$work/myaddr-deb"
  expect "myaddr --version" "myaddr $upstream" "$("$work/myaddr-deb/usr/bin/myaddr" --version)"

  # Control fields: package, field, the value as an extended regular expression.
  while read -r p field value; do
    got=$(dpkg-deb -f "$(deb "$p")" "$field")
    [[ $got =~ ^($value)$ ]] || fail "$p $field: '$got' does not match '$value'"
  done <<EOF
libmyaddr1 Multi-Arch same
libmyaddr1 Section libs
libmyaddr1 Depends libc6 \\(>= [0-9.]+\\)
libmyaddr-dev Multi-Arch same
libmyaddr-dev Section libdevel
libmyaddr-dev Depends libmyaddr1 \\(= ${version//./\\.}\\)
myaddr Multi-Arch foreign
myaddr Section net
myaddr Depends libmyaddr1 \\(= ${version//./\\.}\\), libc6 \\(>= [0-9.]+\\)
EOF
  for p in libmyaddr1 libmyaddr-dev myaddr; do
    expect "$p Maintainer" "myaddr developers <myaddr@example.org>" "$(dpkg-deb -f "$(deb "$p")" Maintainer)"
    [ "$(dpkg-deb -f "$(deb "$p")" Description | wc -l)" -ge 4 ] || fail "$p has no extended description"
  done

  # The library: ldconfig through a trigger, no maintainer script; the
  # symbols file names the version node; programs built against 1.0.0 take
  # any later 1.x.
  ctl=$work/control
  rm -rf "$ctl" && dpkg-deb -e "$(deb libmyaddr1)" "$ctl"
  expect "libmyaddr1 control files" "control md5sums shlibs symbols triggers" "$(cd "$ctl" && echo *)"
  # No maintainer scripts anywhere: all a package leaves is in its file list.
  for p in libmyaddr-dev myaddr; do
    expect "$p control files" "control md5sums" "$(dpkg-deb --ctrl-tarfile "$(deb "$p")" | tar -t | sed 's|^\./||' | grep . | sort | xargs)"
  done
  grep -qx 'activate-noawait ldconfig' "$ctl/triggers" || fail "no ldconfig trigger"
  expect shlibs "libmyaddr 1 libmyaddr1 (>= $upstream)" "$(cat "$ctl/shlibs")"
  expect symbols "$(grep -v '^#' "$src/debian/libmyaddr1.symbols")" "$(cat "$ctl/symbols")"

  # The binaries as installed: stripped, no RUNPATH, the library needing the
  # C library alone and exporting get_myaddress under MYADDR_1.0 and
  # myaddr_get under MYADDR_1.1, the
  # catalogue the same bytes on every architecture (Multi-Arch: same).
  root=$work/root
  rm -rf "$root"
  for p in libmyaddr1 libmyaddr-dev myaddr; do dpkg-deb -x "$(deb "$p")" "$root"; done
  # Under /usr, myaddr.pc names its directories plainly, so that pkg-config
  # leaves the system's out.
  expect "pkg-config --cflags --libs of the packaged myaddr.pc" -lmyaddr \
    "$(PKG_CONFIG_PATH=$root/usr/lib/$multiarch/pkgconfig pkg-config --cflags --libs myaddr | xargs)"
  # The static library: the two calls, and nothing but the objects of the code.
  expect "libmyaddr.a defines" "get_myaddress
myaddr_get" \
    "$(nm --defined-only -g "$root/usr/lib/$multiarch/libmyaddr.a" | awk 'NF == 3 { print $3 }' | sort)"
  so=$root/usr/lib/$multiarch/libmyaddr.so.$project
  cmd=$root/usr/bin/myaddr
  # glibc before 2.34 keeps the thread functions apart.
  needed=libc.so.6
  if dpkg --compare-versions "$(getconf GNU_LIBC_VERSION | cut -d' ' -f2)" lt 2.34; then
    needed="libc.so.6 libpthread.so.0"
  fi
  expect "library NEEDED" "$needed" \
    "$(readelf -d "$so" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort | xargs)"
  for f in "$so" "$cmd"; do
    ! readelf -d "$f" | grep -E '\((RPATH|RUNPATH)\)' || fail "$f keeps a RUNPATH"
    ! readelf -S "$f" | grep -qE '\.(debug_info|symtab)( |$)' || fail "$f is not stripped"
  done
  # The version nodes are listed as symbols of their own names.
  expect "exports" "MYADDR_1.0 get_myaddress
MYADDR_1.1 myaddr_get" \
    "$(objdump -T "$so" | awk '$2 == "g" && $4 != "*UND*" && $NF !~ /^MYADDR_/ { print $(NF-1), $NF }' | sort)"
  zgrep -q '^\.BR get_myaddress (3myaddr)' "$root/usr/share/man/man1/myaddr.1.gz" ||
    fail "myaddr(1) does not point to get_myaddress(3myaddr)"
  expect "catalogue magic (little-endian)" "de120495" \
    "$(od -An -tx1 -N4 "$root/usr/share/locale/de/LC_MESSAGES/myaddr.mo" | tr -d ' ')"
  # Hardening from dpkg-buildflags, and stack-clash probes for the call's
  # 8 KiB frame (hardening-check can only say "unknown" of those).
  status=0
  # Branch protection is arm64's; Debian 13's hardening-check asks for it
  # everywhere.
  nobranch=()
  case $(hardening-check --help 2>&1) in *--nobranchprotection*) nobranch=(--nobranchprotection) ;; esac
  hardening-check --nocfprotection "${nobranch[@]}" "$so" "$cmd" >"$work/hardening.txt" || status=$?
  cat "$work/hardening.txt"
  # The catalogue search's one read(2) has a constant count no larger than
  # its buffer: fortification has nothing to check there and calls read
  # itself, which hardening-check counts as unprotected.
  if [ "$(hardening-check -v --nocfprotection "$so" "$cmd" | sed -n 's/^[[:space:]]*unprotected: //p' | sort -u)" = read ]; then
    sed -i '/Fortify Source functions: no, only unprotected functions found/d' "$work/hardening.txt"
    status=0
  fi
  if [ "$status" != 0 ] || grep ': no' "$work/hardening.txt" | grep -vq '(ignored)$'; then
    fail "hardening-check says no"
  fi
  if [ "$arch" = amd64 ]; then
    for f in "$so" "$cmd"; do
      # shellcheck disable=SC2016 # the dollars are the assembler's
      objdump -d --no-show-raw-insn "$f" | grep -A1 -E 'sub +\$0x1000,%rsp' | grep -qE 'orq +\$0x0,\(%rsp\)' ||
        fail "no stack-clash probe in $f"
    done
  fi

  if [ "${MYADDR_SYSTEM_INSTALL_TEST:-}" != 1 ]; then
    echo "package: built, lintian-clean, inspected; NOT installed into the system" \
         "(that needs MYADDR_SYSTEM_INSTALL_TEST=1, as root; CI sets it)"
    exit 0
  fi

  packages=(libmyaddr1 libmyaddr-dev myaddr)
  known() { dpkg-query -W -f='${db:Status-Abbrev}' "$1" 2>/dev/null | grep -q '^.[^n]'; }
  for p in "${packages[@]}"; do known "$p" && fail "$p is already known to dpkg; not touching it"; done
  [ -e /usr/bin/myaddr ] && fail "/usr/bin/myaddr exists already; not touching it"
  # Paths (files and directories) that the packages would bring and that are
  # not there yet: all of them must be gone after the purge.
  new=$work/new-paths
  for p in "${packages[@]}"; do dpkg-deb -c "$(deb "$p")"; done | awk '{ print $6 }' |
    sed 's|^\.||; s|/$||' | grep . | sort -u | while read -r f; do
      [ -e "$f" ] || [ -L "$f" ] || echo "$f"
    done >"$new"
  grep -qx /usr/bin/myaddr "$new" || fail "the listing of new paths is wrong"

  purge() { dpkg -P "${packages[@]}" >/dev/null 2>&1 || true; }
  trap purge EXIT
  dpkg -i "$(deb libmyaddr1)" "$(deb libmyaddr-dev)" "$(deb myaddr)" >/dev/null
  for p in "${packages[@]}"; do
    expect "$p status" "install ok installed" "$(dpkg-query -W -f='${Status}' "$p")"
  done

  # A C user, built the way its README says: pkg-config, no -L or rpath.
  user=$work/c-user
  # shellcheck disable=SC2046
  cc -std=c99 -Wall -Wextra -Wpedantic -Werror -I"$src/tests" $(pkg-config --cflags myaddr) \
    "$src/tests/downstream/consumer.c" -o "$user" $(pkg-config --libs myaddr)
  expect "pkg-config version" "$project" "$(pkg-config --modversion myaddr)"
  # A C++ user through find_package, from the system's CMake search path.
  # shellcheck source=tests/downstream/readme.sh
  . "$src/tests/downstream/readme.sh"
  mkdir -p "$work/cxx"
  readme_lines "$src" find_package >"$work/cxx/readme.cmake"
  cmake -S "$src/tests/downstream" -B "$work/cxx" -DMYADDR_TESTS_DIR="$src/tests" \
    -DMYADDR_README_LINES="$work/cxx/readme.cmake" >/dev/null
  cmake --build "$work/cxx" >/dev/null
  inns() { unshare -n sh -c 'ip link set lo up && exec "$@"' sh "$@"; }
  for u in "$user" "$work/cxx/app"; do
    expect "$u" "127.0.0.1:111
library: /usr/lib/$multiarch/libmyaddr.so.$project" "$(inns "$u")"
  done
  # The static library, taken by a dynamically linked program beside the
  # shared one, and by a fully static program.
  # shellcheck disable=SC2046
  cc -std=c99 -I"$src/tests" $(pkg-config --cflags myaddr) "$src/tests/downstream/consumer.c" \
    -o "$work/archive-user" -l:libmyaddr.a
  # shellcheck disable=SC2046
  cc -static -std=c99 -I"$src/tests" $(pkg-config --cflags myaddr) "$src/tests/downstream/consumer.c" \
    -o "$work/static-user" $(pkg-config --static --libs myaddr)
  for u in "$work/archive-user" "$work/static-user"; do
    ! readelf -d "$u" | grep -q 'NEEDED.*libmyaddr' || fail "$u needs a shared libmyaddr"
    expect "$u" "127.0.0.1:111
library: none" "$(inns "$u")"
  done
  expect "installed myaddr" 127.0.0.1:111 "$(inns /usr/bin/myaddr)"
  expect "installed myaddr --uaddr" 127.0.0.1.0.111 "$(inns /usr/bin/myaddr --uaddr)"
  # The German message, with the interface list refused, from the catalogue
  # in libmyaddr1: through the shared library, and from the command, which
  # carries the library's code itself.
  german() {
    local what=$1 status=0 err
    shift
    err=$(LC_ALL=$MYADDR_TEST_LOCALE LOCPATH=$MYADDR_TEST_LOCPATH LANGUAGE=de "$@" 2>&1 >/dev/null) ||
      status=$?
    expect "status of $what with the list refused" 1 "$status"
    case $err in
      "get_myaddress: ioctl (Schnittstellenkonfiguration abfragen): "?*) ;;
      *) fail "German message of $what from the installed catalogue: got '$err'" ;;
    esac
  }
  cc -Wall -Wextra -Werror -I"$src/tests" "$src/tests/deny_list_exec.c" -o "$work/deny-list-exec"
  german "the C user" "$user" --deny-list
  german "the installed myaddr" "$work/deny-list-exec" /usr/bin/myaddr
  need man man-db
  expect "man page" /usr/share/man/man3/get_myaddress.3myaddr.gz "$(man -w 3myaddr get_myaddress)"
  expect "myaddr_get's man page" /usr/share/man/man3/myaddr_get.3.gz "$(man -w 3 myaddr_get)"

  dpkg -r "${packages[@]}" >/dev/null
  dpkg -P "${packages[@]}" >/dev/null
  trap - EXIT
  for p in "${packages[@]}"; do known "$p" && fail "$p is still known to dpkg after the purge"; done
  while read -r f; do
    [ -e "$f" ] || [ -L "$f" ] && fail "$f is left after the purge"
  done <"$new"
  echo "package: built, lintian-clean, inspected, installed, used, removed and purged: ok"
  ;;

autopkgtest)
  [ -f "$(deb libmyaddr1)" ] || fail "the first build is missing: run the build step first"
  # The packages and the source package they were built from, which holds
  # debian/tests; nothing of the build tree.
  input=$work/autopkgtest
  rm -rf "$input"
  mkdir -p "$input"
  (cd "$work/a" && cp ./*.deb "myaddr_$version.dsc" "$orig" "myaddr_$version.debian.tar.xz" "$input/")
  packages=(libmyaddr1 libmyaddr-dev myaddr)
  # autopkgtest's command line (cmd) for the files in DIR; -B: the binary
  # packages given, never a build of the source.
  #   autopkgtest_in DIR
  autopkgtest_in() {
    local f
    cmd=(autopkgtest -B)
    for f in "$input"/*.deb; do cmd+=("$1/${f##*/}"); done
    cmd+=("$1/myaddr_$version.dsc" -- null)
  }
  if [ -n "${MYADDR_DEBIAN_ROOT:-}" ]; then
    # A throwaway root of tools/debian-root: the tests install into it.
    [ "$(id -u)" = 0 ] || skip "autopkgtest in this root needs root"
    need autopkgtest autopkgtest
    known() { dpkg-query -W -f='${db:Status-Abbrev}' "$1" 2>/dev/null | grep -q '^.[^n]'; }
    for p in "${packages[@]}"; do known "$p" && fail "$p is already known to dpkg; not touching it"; done
    # Whatever autopkgtest installed of them (-dbgsym too) goes again.
    built=()
    for f in "$input"/*.deb; do f=${f##*/}; built+=("${f%%_*}"); done
    purge() { dpkg -P "${built[@]}" >/dev/null 2>&1 || true; }
    trap purge EXIT
    status=0
    autopkgtest_in "$input"
    "${cmd[@]}" >"$work/autopkgtest.log" 2>&1 || status=$?
  else
    # A fresh root of this release, holding autopkgtest and the tests'
    # dependencies (debian/tests/control's, less the packages built here).
    [ "$(id -u)" = 0 ] || skip "autopkgtest runs in a fresh root, which needs root"
    need mmdebstrap mmdebstrap
    # shellcheck disable=SC1091 # the system's own
    release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    ours=$(sed -n 's/^Package: *//p' "$src/debian/control")
    # (A Depends field's continuation lines begin with a blank.)
    depends=$(awk '/^[^ #]/ { on = /^Depends:/ } on' "$src/debian/tests/control" | sed 's/^Depends://' |
      tr ',' '\n' | tr -d ' ' | grep . |
      grep -vx '@' | grep -vxF "$ours" | sort -u | paste -sd' ')
    status=0
    autopkgtest_in /srv/input
    "$src/tools/debian-root" -c "$input" -p "autopkgtest dpkg-dev $depends" "$release" -- "${cmd[@]}" \
      >"$work/autopkgtest.log" 2>&1 || status=$?
  fi
  if [ "$status" != 0 ]; then
    tail -n 100 "$work/autopkgtest.log"
    fail "autopkgtest exited with $status (whole log: $work/autopkgtest.log)"
  fi
  # Its summary: a line for each test.
  summary=$(awk '/@@@@ summary$/ { on = 1; next } on && /^[a-z0-9.+-]+ +[A-Z]+/' "$work/autopkgtest.log")
  printf '%s\n' "$summary"
  # Each test's name, from its Tests field (one name, on its line or the
  # next, as wrap-and-sort -a leaves it).
  expect "autopkgtest's summary" "$(awk '/^Tests:/ { sub(/^Tests: */, ""); name = 1; if ($0 == "") next }
    name { sub(/^ +/, ""); sub(/,$/, ""); print $0 " PASS"; name = 0 }' \
    "$src/debian/tests/control")" \
    "$(printf '%s\n' "$summary" | awk '{ print $1, $2 }')"
  echo "autopkgtest: passed"
  ;;

*) fail "unknown step '$step'" ;;
esac
