#!/bin/sh
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# A fake that does not fit the walk's Platform fails to compile, and the
# error names the concept; the same fake made to fit compiles.
#   platform_concept.sh SOURCE_DIR COMPILER [FLAG...]
set -u
export LC_ALL=C
unset LANGUAGE
src=$1 cxx=$2
shift 2
status=0
compile() {
  "$cxx" "$@" -std=c++20 -fsyntax-only -I"$src/src" -I"$src/include" "$src/tests/platform_concept.cpp" 2>&1
}
if ! out=$(compile "$@" -DMYADDR_MISFIT=0); then
  printf 'the fake that fits does not compile:\n%s\n' "$out"
  exit 1
fi
# 1: get_flags's result not int; 2: no bind_catalogue.
for misfit in 1 2; do
  if out=$(compile "$@" -DMYADDR_MISFIT=$misfit); then
    printf 'misfit %s compiles\n' "$misfit"
    status=1
  # GCC: "required for the satisfaction of 'Platform<P>'"; clang: "does not
  # satisfy 'Platform'".
  elif ! printf '%s\n' "$out" | grep -Eq "satisf[a-z]* .*'(myaddr::)?Platform[<']"; then
    printf 'misfit %s: the error does not name the concept Platform:\n%s\n' "$misfit" "$out"
    status=1
  fi
done
exit $status
