/* SPDX-License-Identifier: MIT */
/* SPDX-FileCopyrightText: 2026 The myaddr developers */
/* Included ahead of each source of the library and the command (-include):
 * fortification where the compiler optimises, whatever the build type is
 * called, since without the optimiser glibc has nothing to check with and
 * only warns.  A _FORTIFY_SOURCE from the user's own flags stays. */
#if defined(__OPTIMIZE__) && !defined(_FORTIFY_SOURCE)
#define _FORTIFY_SOURCE 2
#endif
