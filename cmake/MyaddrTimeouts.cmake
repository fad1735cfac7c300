# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The myaddr developers
# Every test has a time limit, so that one that hangs fails with its name
# instead of holding its stage (or a package build) until something kills
# it.  A test that sets its own TIMEOUT keeps it.
set(MYADDR_TEST_TIMEOUT 300 CACHE STRING "Seconds a test may take unless it sets its own TIMEOUT")

# The limit for every test of the calling directory that has none; called
# at the end of each directory that registers tests.
function(myaddr_test_timeouts)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} TIMEOUT timeout)
    if(NOT timeout)
      set_tests_properties(${test} PROPERTIES TIMEOUT ${MYADDR_TEST_TIMEOUT})
    endif()
  endforeach()
endfunction()
