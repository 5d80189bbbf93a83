// FactorSearch: where the first of a pattern's literal words stands in a
// text.
//
// Every match of many patterns begins with one of a few words (see
// literal_factors.h): holiday with "holiday", IMG.*\.JPG with "IMG". Where
// none of them stands, no attempt can match, and a name is then answered
// without following its start bytes into the tables one attempt at a time.
// The words are looked for a block at a time (WordFilter in byte_finder.h),
// and the few positions the filter lets through are compared with them in
// full; words folded to lower case are compared with the text folded the
// same way.
#ifndef MORVANE_AUTOMATON_FACTOR_SEARCH_H_
#define MORVANE_AUTOMATON_FACTOR_SEARCH_H_

#include <cstdint>
#include <string>
#include <vector>

#include "automaton/byte_finder.h"
#include "automaton/literal_factors.h"

class FactorSearch {
 public:
  // Not usable until prepared from a pattern's words.
  FactorSearch() = default;
  explicit FactorSearch(const LiteralFactors& factors);

  // False when the words would not pay: unknown, a word of one byte (the
  // skip over start bytes already is that search), or more words than the
  // filter compares at once.
  bool usable() const { return bUsable_; }

  // The first position at or after pText where a word stands, or the
  // terminator when none does. A word never takes in the terminator.
  const char* find(const char* pText) const;

 private:
  bool wordAt(const unsigned char* pText) const;

  bool bUsable_ = false;
  bool bFolded_ = false;
  std::vector<std::string> words_;
  WordFilter filter_;
};

#endif  // MORVANE_AUTOMATON_FACTOR_SEARCH_H_
