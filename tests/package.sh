#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package for /usr and checks its control data and files.
# With MYADDR_SYSTEM_INSTALL_TEST=1 (CI, as root) it also installs it with
# dpkg, runs the installed command, and removes it again.
#   package.sh SOURCE_DIR WORK_DIR GENERATOR
set -euo pipefail
src=$1 work=$2 generator=$3

fail() { echo "FAIL: $*" >&2; exit 1; }
expect() { [ "$2" = "$3" ] || fail "$1: expected '$2', got '$3'"; }

rm -rf "$work"
cmake -S "$src" -B "$work" -G "$generator" -DCMAKE_INSTALL_PREFIX=/usr -DMYADDR_BUILD_TESTS=OFF >/dev/null
cmake --build "$work" >/dev/null
(cd "$work" && cpack -G DEB >/dev/null)
deb=$(echo "$work"/myaddr_*.deb)
[ -f "$deb" ] || fail "no package was made"

depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends =~ ^libc6(\ \([^,]*\))?$ ]] || fail "Depends should name the C library alone: '$depends'"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
files=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '/$' | sort)
for f in ./usr/bin/myaddr ./usr/include/myaddr.h "./usr/lib/$multiarch/libmyaddr.so.1.0.0" \
         "./usr/lib/$multiarch/pkgconfig/myaddr.pc" ./usr/share/locale/de/LC_MESSAGES/myaddr.mo \
         ./usr/share/man/man3/get_myaddress.3; do
  grep -qxF "$f" <<<"$files" || fail "$f is not in the package"
done

if [ "${MYADDR_SYSTEM_INSTALL_TEST:-}" != 1 ]; then
  echo "skipped: installing into the system needs MYADDR_SYSTEM_INSTALL_TEST=1 (root; CI sets it)"
  exit 77
fi
installed() { dpkg-query -W -f='${Status}' myaddr 2>/dev/null | grep -q 'ok installed'; }
installed && fail "myaddr is already installed; not touching it"
[ -e /usr/bin/myaddr ] && fail "/usr/bin/myaddr exists already; not touching it"

dpkg -i "$deb" >/dev/null
installed=$(dpkg -L myaddr)
out=$(unshare -n sh -c 'ip link set lo up && exec /usr/bin/myaddr')
pc=$(pkg-config --modversion myaddr)
dpkg -r myaddr >/dev/null
expect "installed myaddr" 127.0.0.1:111 "$out"
expect "pkg-config version" 1.0.0 "$pc"
while read -r f; do
  [ -d "$f" ] || [ ! -e "$f" ] || fail "$f is left after removal"
done <<<"$installed"
installed && fail "still installed"
# Only the package's record is left (its postrm waits for a purge).
dpkg -P myaddr >/dev/null
echo "package: built, installed, ran, removed: ok"
