// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// The signal by which the C library acts on an asynchronous cancellation:
// one it reserves below SIGRTMIN, which no header names.
#ifndef MYADDR_CANCELLATION_SIGNAL_H
#define MYADDR_CANCELLATION_SIGNAL_H

namespace myaddr {

// glibc cancels with the first real-time signal, musl with the second
// (pthread_cancel's tgkill(2) under strace).
#ifdef __GLIBC__
inline constexpr int cancellation_signal = 32;
#else
inline constexpr int cancellation_signal = 33;
#endif

}  // namespace myaddr

#endif
