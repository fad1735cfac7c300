#!/bin/sh
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# The library's code has unwind entries in every form it is built in, so
# that a cancellation acted on inside a call unwinds to the caller's
# cleanup (the cancellation tests show it at run time, with the shared
# library).  Each named function of each file lies within an entry: an FDE
# of .eh_frame, or on 32-bit ARM an .ARM.exidx entry that can unwind.
#   cancellation_unwind.sh READELF FILE FUNCTION[,FUNCTION...] [FILE FUNCTIONS]...
# FILE: a shared object, a program, or a static library (its members).
# FUNCTION: a symbol's name, or a part of a C++ symbol's mangled name.
#
# With --reach, and binutils' objdump for the file's target, each named
# function of a shared object also reaches, by the direct calls and
# branches of its own code, only code that an unwind entry covers: no
# linker stub (PLT, .glink, lld's __plt_ stubs), which on most targets has
# none, while the caller's cancellation type may still be asynchronous.
#   cancellation_unwind.sh --reach OBJDUMP READELF FILE FUNCTION[,FUNCTION...]
# With --objdump, binutils' objdump for the files' target, a symbol whose
# FDE ends before it does still counts when all it holds past the FDE is
# no-ops: GCC for alpha pads a function that ends in a call that does not
# return with a nop after the FDE's end, within the symbol's size (the
# call's return address, the FDE's end, is looked up less one, and the
# nop never runs).
#   cancellation_unwind.sh [--objdump OBJDUMP] READELF FILE FUNCTION[,FUNCTION...]...
set -eu
# Other programs' output is read untranslated, in the C locale.
export LC_ALL=C
unset LANGUAGE
reach=no objdump=""
while [ "$1" = --reach ] || [ "$1" = --objdump ]; do
  [ "$1" = --reach ] && reach=yes
  objdump=$2
  shift 2
done
readelf=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# The function's code address and size in an ELF file: from its symbol, or,
# where the symbol names a function descriptor (64-bit POWER's ELFv1, in
# .opd), from the descriptor's first word.
#   code_of FILE FUNCTION -> "ADDRESS SIZE" (hexadecimal, decimal), one a line
code_of() {
  # The section index and the name are the last two fields (64-bit POWER's
  # local-entry note stands between the visibility and them).
  "$readelf" -W -s "$1" | awk -v f="$2" '$4 == "FUNC" && $(NF-1) != "UND" && $3 > 0 && index($NF, f) { print $2, $3, $(NF-1) }' |
    while read -r value size ndx; do
      section=$("$readelf" -W -S "$1" | sed 's/\[ */[/' | awk -v n="[$ndx]" '$1 == n { print $2, $4, $5 }')
      # shellcheck disable=SC2086 # its three fields
      set -- "$1" $section
      if [ "${2:-}" = .opd ]; then
        if [ "$("$readelf" -h "$1" | awk '/Type:/ { print $2 }')" = REL ]; then
          # Not yet linked: the descriptor's relocation names the code.
          value=$("$readelf" -W -r "$1" | awk -v at="$value" '
            function bare(hex) { sub(/^0+/, "", hex); return hex == "" ? "0" : hex }
            /^Relocation section/ { in_opd = /\.rela\.opd/; next }
            in_opd && bare($1) == bare(at) { print $NF; exit }')
        else
          value=$(od -An -tx1 -v -j $((0x$value - 0x$3 + 0x$4)) -N 8 "$1" | tr -d ' \n')
        fi
      fi
      echo "$value $size"
    done
}

# Whether [ADDRESS, ADDRESS + SIZE) lies in an FDE of FILE's .eh_frame (a
# .debug_frame, which a build with debugging information may have instead,
# is for debuggers: no unwinder at run time reads it).
in_fde() {
  "$readelf" -W --debug-dump=frames "$1" 2>/dev/null |
    awk '/^Contents of the / { eh = /\.eh_frame section/ } eh && / FDE / { print }' |
    sed -n 's/.* FDE .*pc=\([0-9a-f]*\)\.\.\([0-9a-f]*\).*/\1 \2/p' |
    while read -r lo hi; do
      [ $((0x$lo)) -le $((0x$2)) ] && [ $((0x$2 + $3)) -le $((0x$hi)) ] && { echo yes; break; }
    done | grep -q yes
}

# Whether [ADDRESS, ADDRESS + SIZE) lies in an FDE of FILE but for a tail
# of no-ops past the end of the FDE that holds ADDRESS (with --objdump).
#   covered FILE ADDRESS SIZE
covered() {
  in_fde "$1" "$2" "$3" && return 0
  [ -n "$objdump" ] || return 1
  hi=$("$readelf" -W --debug-dump=frames "$1" 2>/dev/null |
    awk '/^Contents of the / { eh = /\.eh_frame section/ } eh && / FDE / { print }' |
    sed -n 's/.* FDE .*pc=\([0-9a-f]*\)\.\.\([0-9a-f]*\).*/\1 \2/p' |
    while read -r lo hi; do
      [ $((0x$lo)) -le $((0x$2)) ] && [ $((0x$2)) -lt $((0x$hi)) ] && { echo "$hi"; break; }
    done)
  [ -n "$hi" ] && [ $((0x$hi)) -lt $((0x$2 + $3)) ] || return 1
  # objdump's lines of code: address, bytes, then the instruction.
  "$objdump" -d --start-address=$((0x$hi)) --stop-address=$((0x$2 + $3)) "$1" |
    awk -F '\t' '/^ *[0-9a-f]+:\t/ && NF >= 3 { n++; if ($3 !~ /^(nop|unop)([ \t]|$)/) other = 1 }
      END { exit !(n > 0 && !other) }'
}

# Whether FILE's .ARM.exidx has an entry for FUNCTION that can unwind.
in_exidx() {
  "$readelf" -u "$1" | grep -F "<$2>:" | grep -vq cantunwind
}

# check FILE FUNCTION: one ELF file.
check() {
  if "$readelf" -W -S "$1" | grep -q '\.ARM\.exidx'; then
    symbols=$("$readelf" -W -s "$1" | awk -v f="$2" '$4 == "FUNC" && $(NF-1) != "UND" && index($NF, f) { sub(/@.*/, "", $NF); print $NF }' | sort -u)
    [ -n "$symbols" ] || return 2
    for s in $symbols; do in_exidx "$1" "$s" || return 1; done
    return 0
  fi
  code=$(code_of "$1" "$2")
  [ -n "$code" ] || return 2
  echo "$code" | while read -r address size; do covered "$1" "$address" "$size" || echo missing; done | grep -q missing && return 1
  return 0
}

# The targets of the direct calls and branches in [ADDRESS, ADDRESS + SIZE)
# of FILE that lie outside it, in code: "TARGET NAME", one a line.  objdump
# writes each known address as "HEX <NAME>", data references in comments
# too, so only addresses in executable sections count.
targets_of() {
  sections=$("$readelf" -W -S "$1" | sed 's/\[ */[/' | awk '$2 ~ /^\./ && $8 ~ /X/ { print $4, $6 }')
  "$objdump" -d --start-address=$((0x$2)) --stop-address=$((0x$2 + $3)) "$1" |
    sed -n 's/^ *[0-9a-f]*:.*[[:space:]]\([0-9a-f][0-9a-f]*\) <\([^>]*\)>.*/\1 \2/p' | sort -u |
    while read -r target name; do
      t=$((0x$target))
      [ "$t" -ge $((0x$2)) ] && [ "$t" -lt $((0x$2 + $3)) ] && continue
      echo "$sections" | while read -r lo size; do
        [ "$t" -ge $((0x$lo)) ] && [ "$t" -lt $((0x$lo + 0x$size)) ] && { echo "$target $name"; break; }
      done
    done
}

# reach FILE FUNCTION: whether every code address FUNCTION branches to
# outside itself lies in an unwind entry; prints those that do not.
reach() {
  # Both symbol tables name it.
  code=$(code_of "$1" "$2" | sort -u)
  [ -n "$code" ] || return 2
  echo "$code" | while read -r address size; do
    # A Thumb function's symbol has bit 0 set: disassembled from there, its
    # code reads as other instructions, pc-relative ones to made-up targets.
    if "$readelf" -W -S "$1" | grep -q '\.ARM\.exidx'; then
      address=$(printf %x $((0x$address & ~1)))
    fi
    targets_of "$1" "$address" "$size" | while read -r target name; do
      if "$readelf" -W -S "$1" | grep -q '\.ARM\.exidx'; then
        in_exidx "$1" "$name" && continue
      else
        in_fde "$1" "$target" 1 && continue
      fi
      echo "FAIL: $1: $2 branches to $name ($target), which no unwind entry covers"
    done
  done | grep FAIL && return 1
  return 0
}

if [ $reach = yes ]; then
  while [ $# -ge 2 ]; do
    file=$1 functions=$2
    shift 2
    for f in $(echo "$functions" | tr ',' ' '); do
      rc=0
      reach "$file" "$f" || rc=$?
      case $rc in
        0) echo "ok: $file: $f branches only to code with unwind entries" ;;
        1) status=1 ;;
        *) echo "FAIL: $file defines no function $f"; status=1 ;;
      esac
    done
  done
  exit $status
fi

while [ $# -ge 2 ]; do
  file=$1 functions=$2
  shift 2
  case $file in
    *.a)
      rm -rf "$work/members"
      mkdir "$work/members"
      archive=$(cd "$(dirname "$file")" && pwd)/$(basename "$file")
      (cd "$work/members" && ar x "$archive")
      members=$(ls "$work/members"/*) ;;
    *) members=$file ;;
  esac
  for f in $(echo "$functions" | tr ',' ' '); do
    found=no covered=yes
    for m in $members; do
      rc=0
      check "$m" "$f" || rc=$?
      case $rc in
        0) found=yes ;;
        1) found=yes covered=no ;;
      esac
    done
    if [ $found = no ]; then
      echo "FAIL: $file defines no function $f"
      status=1
    elif [ $covered = no ]; then
      echo "FAIL: $file: $f has no unwind entry"
      status=1
    else
      echo "ok: $file: $f has unwind entries"
    fi
  done
done
exit $status
