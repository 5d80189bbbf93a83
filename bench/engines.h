// The four engines behind one small interface each, for the benchmarks.
//
// Every engine is asked one question per name: is the pattern found
// somewhere in it? MORVANE answers with findNext from the first byte, as the
// tool does; RE2 with PartialMatch in Latin-1 mode (names are bytes, not
// UTF-8); PCRE2 through its JIT with a match block made once; std::regex with
// regex_search. The classes are not virtual so that the timed loops call
// each engine directly.
#ifndef MORVANE_BENCH_ENGINES_H_
#define MORVANE_BENCH_ENGINES_H_

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#include <re2/re2.h>

#include <memory>
#include <regex>
#include <string>

#include "automaton/pattern.h"
#include "pattern_set.h"

struct StateTable;

// A Pattern whose start table the benchmarks may read, to count tables.
class InspectablePattern : public Pattern {
 public:
  InspectablePattern() : Pattern(0) {}
  StateTable* start() const { return startTable; }
};

class MorvaneEngine {
 public:
  explicit MorvaneEngine(const BenchPattern& pattern);
  bool ok() const { return error_.location == 0; }
  bool matches(const std::string& strName) {
    const char* pCur = strName.c_str();
    int nMatchLen = 0;
    bool bEosFound = false;
    return pattern_->findNext(&pCur, &nMatchLen, &bEosFound);
  }
  // Tables of the compiled pattern (shared tables excluded) and their bytes.
  size_t tableCount() const;

 private:
  std::unique_ptr<InspectablePattern> pattern_;
  PatternError error_;
};

class Re2Engine {
 public:
  explicit Re2Engine(const BenchPattern& pattern);
  bool ok() const { return regex_->ok(); }
  bool matches(const std::string& strName) { return RE2::PartialMatch(strName, *regex_); }

 private:
  std::unique_ptr<RE2> regex_;
};

class Pcre2Engine {
 public:
  explicit Pcre2Engine(const BenchPattern& pattern);
  ~Pcre2Engine();
  Pcre2Engine(const Pcre2Engine&) = delete;
  Pcre2Engine& operator=(const Pcre2Engine&) = delete;
  bool ok() const { return code_ != nullptr && bJit_; }
  bool matches(const std::string& strName) {
    return pcre2_jit_match(code_, reinterpret_cast<PCRE2_SPTR>(strName.data()), strName.size(), 0,
                           0, matchData_, nullptr) >= 0;
  }

 private:
  pcre2_code* code_ = nullptr;
  pcre2_match_data* matchData_ = nullptr;
  bool bJit_ = false;
};

class StdRegexEngine {
 public:
  explicit StdRegexEngine(const BenchPattern& pattern);
  bool ok() const { return true; }
  bool matches(const std::string& strName) { return std::regex_search(strName, regex_); }

 private:
  std::regex regex_;
};

#endif  // MORVANE_BENCH_ENGINES_H_
