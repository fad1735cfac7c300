// SPDX-License-Identifier: MIT
// SPDX-FileCopyrightText: 2026 The myaddr developers
// GoogleTest's header, precompiled once a build for its test programs
// (where clang compiles them): parsing it is about a third of their
// compile time.
#include <gtest/gtest.h>
