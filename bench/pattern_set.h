// The patterns the benchmarks run, each written once per engine.
//
// MORVANE's pattern language is not the other engines' syntax: every byte is
// a literal unless it is an operator, letter case is ignored by the postfix
// \i (which adds the lowercase forms of the uppercase letters, so the
// pattern is written in upper case), and there is no counted repetition. The
// other engines get the expression that asks the same question, with their
// "found anywhere in the name" search and a dot that also takes line breaks.
// The matching benchmark checks that all four engines agree on every name of
// the corpus before it times anything.
#ifndef MORVANE_BENCH_PATTERN_SET_H_
#define MORVANE_BENCH_PATTERN_SET_H_

#include <string>
#include <vector>

struct BenchPattern {
  std::string name;      // short label used in benchmark names
  std::string morvane;   // MORVANE pattern text
  std::string regex;     // the same question for RE2, PCRE2 and std::regex
  bool bIgnoreCase;      // regex is to be compiled case-insensitively
};

// The pattern set of the matching and compiling benchmarks.
const std::vector<BenchPattern>& benchPatterns();

#endif  // MORVANE_BENCH_PATTERN_SET_H_
