// Live heap allocations of the test process, for ownership tests.
//
// The test binary replaces the global allocation functions with counting
// ones, so a test can check that an operation gives back exactly what it
// took: a table deleted twice or never shows up as a count that does not
// return to its baseline. Works the same on every platform the tests run on.
#ifndef MORVANE_TESTS_AUTOMATON_ALLOCATION_COUNTER_H_
#define MORVANE_TESTS_AUTOMATON_ALLOCATION_COUNTER_H_

#include <cstddef>

// Allocations made and not yet freed since the process started.
long liveAllocations();

// False when something else has taken over the allocation functions (a
// memory checker such as valgrind does); the checker then reports leaks and
// double frees itself, and tests that count should skip.
bool allocationsAreCounted();

#endif  // MORVANE_TESTS_AUTOMATON_ALLOCATION_COUNTER_H_
