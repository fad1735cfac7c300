# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# shellcheck shell=bash
# Sourced by the downstream tests, so that the parents they build use the
# README's own CMake lines, and the README cannot drift from what works.
#   readme_lines SOURCE_DIR KEYWORD
# prints the one ```cmake block of SOURCE_DIR/README.md that holds KEYWORD,
# and fails unless exactly one does.
readme_lines() {
  local found
  found=$(awk -v want="$2" '
    /^```cmake$/ { inside = 1; block = ""; next }
    inside && /^```$/ { inside = 0; if (index(block, want)) { n++; text = block } ; next }
    inside { block = block $0 "\n" }
    END { if (n != 1) { printf "%d blocks", n; exit 1 } printf "%s", text }' "$1/README.md") ||
    { echo "FAIL: README.md: not one \`\`\`cmake block with $2, but $found" >&2; return 1; }
  printf '%s\n' "$found"
}
