#!/bin/bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# The committed page and plots of the cost, in bench/results: bench/plot,
# run into a scratch directory on a copy of the committed measurements,
# writes cost.md byte for byte as committed; each committed SVG parses and
# renders; and each one that this gnuplot drew is redrawn byte for byte.
#   check_plots.sh
# Exits 77 where a tool it needs is not installed.
set -euo pipefail
# Other programs' output is read untranslated, in the C locale.
export LC_ALL=C
unset LANGUAGE
shopt -s inherit_errexit
bench=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/need.sh
. "$bench/../tests/need.sh"
need gnuplot gnuplot-nox
need jq jq
need xmllint libxml2-utils
need rsvg-convert librsvg2-bin
results=$bench/results
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$results"/*.json "$results"/instructions-*.txt "$results"/calls-*.txt "$results"/startup.txt "$work"
"$bench/plot" "$work"

status=0
if ! cmp "$results/cost.md" "$work/cost.md"; then
  diff -u "$results/cost.md" "$work/cost.md" || true
  echo "FAIL: bench/plot does not write bench/results/cost.md as committed (bench/plot bench/results writes it)" >&2
  status=1
fi
gnuplot=$(gnuplot --version)
for svg in "$results"/*.svg; do
  xmllint --noout "$svg" || { echo "FAIL: $svg does not parse" >&2; status=1; continue; }
  rsvg-convert -o "$work/check.png" "$svg" || { echo "FAIL: $svg does not render" >&2; status=1; continue; }
  drawn_by=$(sed -n 's|^<desc>Produced by \(.*\) </desc>$|\1|p' "$svg")
  if [ "${drawn_by,,}" != "${gnuplot,,}" ]; then
    echo "not redrawn: ${svg##*/} was drawn by ${drawn_by:-an unnamed program}, not $gnuplot"
  elif ! cmp "$svg" "$work/${svg##*/}"; then
    echo "FAIL: bench/plot does not redraw ${svg##*/} from the committed JSON" >&2
    status=1
  else
    echo "redrawn byte for byte: ${svg##*/}"
  fi
done
[ "$status" = 0 ] && echo "cost.md and the plots are as bench/plot writes them"
exit "$status"
