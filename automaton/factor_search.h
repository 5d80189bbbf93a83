// FactorSearch: where the first of a pattern's literal words stands in a
// text.
//
// Every match of most patterns begins with one of a few words (see
// literal_factors.h): IMG_[0-9]+ with "IMG_", an alternation of city names
// with the names. Where none of the words stands, no attempt can match, and
// the search is mostly bytes that begin an attempt only to fail a byte or
// two later, each with a mispredicted branch. Looking for the words
// themselves passes over those bytes far more cheaply: the bytes that begin
// a word are found a block at a time (byte_finder.h), a position is kept
// only when its first bytes (up to three) hash into a small bitmap of the
// words' beginnings, and only the few positions left are compared with the
// words. Words folded to lower case are compared with the text folded the
// same way.
#ifndef MORVANE_AUTOMATON_FACTOR_SEARCH_H_
#define MORVANE_AUTOMATON_FACTOR_SEARCH_H_

#include <cstddef>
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

  // False when the words would not pay: unknown, or a word of one byte,
  // which the skip over start bytes already is.
  bool usable() const { return bUsable_; }

  // The first position at or after pText where a word stands, or the
  // terminator when none does. A word never takes in the terminator.
  const char* find(const char* pText) const;

 private:
  // The first kPrefix bytes of a position (fewer for short words), folded
  // when the words are, hashed into the bitmap.
  static const unsigned kMaxPrefix = 3;
  static const unsigned kHashBits = 12;
  static unsigned prefixHash(const unsigned char* pBytes, unsigned nPrefix);

  struct KeepWordBeginnings {
    const FactorSearch* pSearch;
    uint64_t operator()(const char* pBlock, uint64_t nHits) const;
  };

  bool wordAt(const unsigned char* pText) const;

  bool bUsable_ = false;
  bool bFolded_ = false;
  unsigned nPrefix_ = 0;
  ByteFinder firstBytes_;
  uint64_t prefixBits_[(1u << kHashBits) / 64] = {};
  // The words by their first byte: words_[wordsFrom_[b] .. wordsFrom_[b + 1]).
  std::vector<std::string> words_;
  uint16_t wordsFrom_[257] = {};
};

#endif  // MORVANE_AUTOMATON_FACTOR_SEARCH_H_
