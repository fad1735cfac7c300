// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// What a walk found, apart from walk.h so that the command can name it.
#ifndef MYADDR_ANSWER_H
#define MYADDR_ANSWER_H

namespace myaddr {

// What a walk found, when no step failed.
enum class answer : int {
  none,     // no record qualified, and the list left room for one more
  found,    // a record qualified, and the caller's record holds it
  cut_off,  // no record qualified, and the list left no room for one more
};

}  // namespace myaddr

#endif
