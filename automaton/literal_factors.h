// LiteralFactors: the words with which every match of a pattern begins.
//
// A search for a pattern in a name mostly ends in "no match", and for most
// patterns that answer can be had without reading a table: a pattern such
// as IMG_[0-9]+ can only match where "IMG_" stands, and a name without
// "IMG_" is turned down by a substring search. For a thousand rules at once
// the same words say which few rules a name is worth scanning for at all.
//
// The words are the prefixes of the pattern's matches, found by walking the
// tables breadth first from the start table: every path into an accepting
// table ends the word it spelled (that word is a whole match), and the
// paths still open when the walk stops (at kMaxFactorLength bytes, or when
// one more byte would make more than kMaxFactors words) give the words so
// far. Every match therefore begins with one of the words. Where upper- and
// lower-case spellings would multiply the words (a pattern under \i), the
// walk is made once more with ASCII letters folded to lower case, and the
// smaller set wins; a folded set must be compared with a folded text.
//
// The words are a necessary condition and nothing more: a name that holds
// one must still be scanned, since the search rules (longest match, the
// give-up at the end of a text) decide the answer.
#ifndef MORVANE_AUTOMATON_LITERAL_FACTORS_H_
#define MORVANE_AUTOMATON_LITERAL_FACTORS_H_

#include <cstddef>
#include <string>
#include <vector>

#include "pattern/char_set.h"

struct StateTable;

struct LiteralFactors {
  static constexpr size_t kMaxFactorLength = 16;
  static constexpr size_t kMaxFactors = 64;

  // False when no set of words was found (a pattern that can match the
  // empty text, or one that begins with a wide set): every text must then
  // be scanned.
  bool bKnown = false;
  // Every match begins with one of these; empty when nothing can match.
  // None is empty, and none is longer than kMaxFactorLength.
  std::vector<std::string> strings;
  // The strings are in ASCII lower case and stand for every spelling that
  // differs from them in the case of letters only.
  bool bCaseFolded = false;

  // The length of the shortest word; 0 when there is none.
  size_t shortestLength() const;
};

// The factors of the graph reachable from pStart (built by TableBuilder, or
// endTable for a pattern that never compiled).
LiteralFactors factorsOfTables(const StateTable* pStart);

// The factors of the chain of tables that buildSetSequenceTables makes from
// vecSets, found without the tables.
LiteralFactors factorsOfSetSequence(const std::vector<CharSet>& vecSets);

// ASCII lower case; every other byte unchanged.
inline unsigned char foldCase(unsigned char nByte) {
  return nByte >= 'A' && nByte <= 'Z' ? static_cast<unsigned char>(nByte + ('a' - 'A')) : nByte;
}

#endif  // MORVANE_AUTOMATON_LITERAL_FACTORS_H_
