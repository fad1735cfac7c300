// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// What a test puts in the caller's record and in errno before a call, to see
// which bytes the call wrote and that it kept errno.
#ifndef MYADDR_TESTS_MARKERS_H
#define MYADDR_TESTS_MARKERS_H

namespace myaddr_test {

// Every byte of the record before the call.
inline constexpr unsigned char marker = 0xA5;
// errno before the call: no error number of any C library.
inline constexpr int errno_marker = 0x4d59;

}  // namespace myaddr_test

#endif
