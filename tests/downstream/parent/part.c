/* SPDX-License-Identifier: MIT */
/* A library of the parent project's own. */
int parent_part(void);
int parent_part(void) { return 1; }
