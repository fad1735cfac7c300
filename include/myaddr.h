/* SPDX-License-Identifier: MIT */
/* SPDX-FileCopyrightText: 2026 The myaddr developers */
/* myaddr: the IPv4 address of the host, aimed at its port mapper. */
#ifndef MYADDR_H
#define MYADDR_H

#include <netinet/in.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__) || defined(__clang__)
#define MYADDR_NONNULL __attribute__((__nonnull__))
#else
#define MYADDR_NONNULL
#endif

/*
 * Fills *addr with the address of the first interface that the kernel lists
 * as up with an IPv4 address, and sets its port to 111 in network byte
 * order.  When no interface qualifies, *addr is left as it was.  A failing
 * socket or interface request prints a message on stderr and ends the
 * process with exit(1).
 */
void get_myaddress(struct sockaddr_in *addr) MYADDR_NONNULL;

/* For myaddr_get: pass over interfaces flagged IFF_LOOPBACK. */
#define MYADDR_NO_LOOPBACK 0x1u

/*
 * As get_myaddress, but a call that returns whatever happens: 1 when an
 * interface qualifies (*addr written as get_myaddress writes it), 0 when
 * none does in a list that left room for one more record (so the kernel's
 * whole list was examined), -1 with errno set when a request failed, a flag
 * is unknown (EINVAL) or nothing qualified in a list that filled the
 * 8192-byte buffer (ENOBUFS: even an exactly full list, since the one reply
 * cannot show whether more followed).  *addr is untouched unless it returns
 * 1; nothing is printed; errno is the caller's after 1 and 0.
 */
int myaddr_get(struct sockaddr_in *addr, unsigned int flags) MYADDR_NONNULL;

#ifdef __cplusplus
}
#endif

#endif
