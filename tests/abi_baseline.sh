#!/bin/sh
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# The shared object's ABI against the baseline (abi/): any change fails.
#   abi_baseline.sh HEADERS_DIR BASELINE LIBRARY
set -u
# Other programs' output is read untranslated, in the C locale.
export LC_ALL=C
unset LANGUAGE
# shellcheck source=tests/need.sh
. "$(dirname "$0")/need.sh"
need abidiff abigail-tools
exec abidiff --headers-dir2 "$1" "$2" "$3"
