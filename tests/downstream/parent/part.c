/* SPDX-License-Identifier: MIT */
/* SPDX-FileCopyrightText: 2026 The myaddr developers */
/* A library of the parent project's own. */
int parent_part(void);
int parent_part(void) { return 1; }
