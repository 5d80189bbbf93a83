// Engine set-up; see engines.h.
#include "engines.h"

#include <set>

#include "automaton/state_table.h"

MorvaneEngine::MorvaneEngine(const BenchPattern& pattern)
    : pattern_(new InspectablePattern()), error_(pattern_->compile(pattern.morvane)) {}

size_t MorvaneEngine::tableCount() const {
  std::set<StateTable*> setTables;
  collectTables(pattern_->start(), setTables);
  return setTables.size() - setTables.count(deadTable) - setTables.count(endTable);
}

namespace {

RE2::Options re2Options(const BenchPattern& pattern) {
  RE2::Options options;
  options.set_encoding(RE2::Options::EncodingLatin1);
  options.set_dot_nl(true);
  options.set_case_sensitive(!pattern.bIgnoreCase);
  options.set_log_errors(false);
  return options;
}

}  // namespace

Re2Engine::Re2Engine(const BenchPattern& pattern)
    : regex_(new RE2(pattern.regex, re2Options(pattern))) {}

Pcre2Engine::Pcre2Engine(const BenchPattern& pattern) {
  int nError = 0;
  PCRE2_SIZE nOffset = 0;
  uint32_t nOptions = PCRE2_DOTALL | (pattern.bIgnoreCase ? PCRE2_CASELESS : 0);
  code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.regex.data()), pattern.regex.size(),
                        nOptions, &nError, &nOffset, nullptr);
  if (code_ == nullptr) return;
  bJit_ = pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE) == 0;
  matchData_ = pcre2_match_data_create_from_pattern(code_, nullptr);
}

Pcre2Engine::~Pcre2Engine() {
  pcre2_match_data_free(matchData_);
  pcre2_code_free(code_);
}

StdRegexEngine::StdRegexEngine(const BenchPattern& pattern)
    : regex_(pattern.regex, std::regex::ECMAScript | std::regex::optimize |
                                (pattern.bIgnoreCase ? std::regex::icase : std::regex::flag_type(0))) {}
