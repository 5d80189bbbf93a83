// Invariants of scanning that every fuzz target checks on its patterns.
//
// The scanner's contract can be checked from the outside without a second
// matcher: a search that succeeds reports a match that matchAt at its start
// confirms with the same length; a longest match found by matchAt is also
// what a search from that offset finds; positions never leave the text; a
// failed search ends on the terminator; the end flag tells whether the
// cursor is on it. scanAndCheck runs these over one text and returns every
// outcome, so that a caller can also compare two runs (a failed compile must
// leave the earlier results exactly as they were).
#ifndef MORVANE_FUZZ_SCAN_CHECKS_H_
#define MORVANE_FUZZ_SCAN_CHECKS_H_

#include <string>
#include <vector>

#include "automaton/pattern.h"
#include "tests/support/nfa_search_reference.h"

// Prints what was violated, with the pattern and text in hand, and aborts,
// which libFuzzer reports as a crash and saves the input.
[[noreturn]] void fuzzViolation(const char* strCheck, const char* strFile, int nLine);

#define FUZZ_CHECK(condition) \
  do { \
    if (!(condition)) fuzzViolation(#condition, __FILE__, __LINE__); \
  } while (false)

// The pattern and text that fuzzViolation shows; set by the targets.
void setFuzzContext(const std::string& strPattern, const std::string& strText);

// Every search from the start (resumed until it fails) and matchAt at the
// first offsets, checked as described above. The text ends at its first
// zero byte, like every text a pattern scans.
std::vector<ScanOutcome> scanAndCheck(PatternScanner& pattern, const std::string& strText);

// A compile or define result is either no error (location 0, empty message,
// position 0) or an error with a message and a position inside the part its
// location names (nPartLength bytes long, the end included).
void checkErrorRecord(const PatternError& error, int nPartLength);

// The length of a text up to its first zero byte: what the pattern library
// reads of it.
int effectiveLength(const std::string& strText);

#endif  // MORVANE_FUZZ_SCAN_CHECKS_H_
