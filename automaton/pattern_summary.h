// PatternSummary: what can be known about a compiled pattern before a single
// byte of a text is read, worked out once per compile.
//
// Most names hold no match for most rules, and the scanner's answer "no
// match" costs a walk through several 2 KiB tables per attempt. A few facts
// about the pattern let the scanner, and the rule list above it, reach the
// same answers with far less work:
//
// - the start bytes, at which a match can begin, and for each of them the
//   bytes with which an attempt can go on (its followers);
// - the required bytes, which every match consumes: a name that lacks one,
//   or holds no start byte, cannot match (mayMatch);
// - the start words, one of which every match begins with (a plain word is
//   its own start word, IMG.*\.JPG has "IMG"), by which a long rule list is
//   indexed;
// - whether the pattern is a chain of sets, one set per byte ([0-9] twelve
//   times, (SUMMER)\i), and the sets if it is;
// - whether it matches the empty text, and whether from every position it
//   matches the whole rest of the text (".*").
//
// Every fact is derived by one walk, written once, over a small graph: the
// tables a walk can continue in, or the positions of a chain of sets before
// its tables are built (set_sequence.h). Both give the same facts, since the
// chain's tables are exactly its positions. A summary never changes once
// made, and it holds no pointer into the tables, so it outlives tables that
// are given back and built again. None of its facts changes an answer: each
// is a necessary condition, or a course of a walk that is already decided.
// What the scanner makes of them is its search plan (search_plan.h).
#ifndef MORVANE_AUTOMATON_PATTERN_SUMMARY_H_
#define MORVANE_AUTOMATON_PATTERN_SUMMARY_H_

#include <cstddef>
#include <string>
#include <vector>

#include "pattern/char_set.h"

struct StateTable;

// The words with which every match of a pattern begins: the prefixes of its
// matches, walked breadth first from the start. Every path into an accepting
// node ends the word it spelled (that word is a whole match), and the paths
// still open when the walk stops (at kMaxLength bytes, or when one more byte
// would make more than kMaxCount words) give the words so far. Where upper-
// and lower-case spellings would multiply the words (a pattern under \i), the
// walk is made again with ASCII letters folded to lower case, and the
// smaller set wins; folded words must be compared with a folded text.
//
// They are a necessary condition and nothing more: a name that holds one
// must still be scanned, since the search rules decide the answer.
struct StartWords {
  static constexpr size_t kMaxLength = 16;
  static constexpr size_t kMaxCount = 64;

  // False when no set of words was found (a pattern that can match the
  // empty text, or one that begins with a wide set): every text must then
  // be scanned.
  bool bKnown = false;
  // Every match begins with one of these; empty when nothing can match.
  // None is empty, and none is longer than kMaxLength.
  std::vector<std::string> strings;
  // The strings are in ASCII lower case and stand for every spelling that
  // differs from them in the case of letters only.
  bool bCaseFolded = false;

  // The length of the shortest word; 0 when there is none.
  size_t shortestLength() const;
};

struct PatternSummary {
  // The start bytes, 0 left out; every byte when the empty text matches.
  CharSet startBytes;
  // Bytes every match consumes, whatever its course; none when the empty
  // text matches, every byte when nothing can match.
  CharSet requiredBytes;
  // The start table accepts: an attempt can match without a byte.
  bool bMatchesEmpty = false;
  // The start table accepts, and every byte but 0 leads from it into one
  // accepting table that every byte but 0 leads back into (".*"): from any
  // position the longest match runs to the end of the text.
  bool bMatchesWholeText = false;

  // Start bytes whose first step leads into a table that neither stops nor
  // accepts, grouped by their followers: the bytes (0 among them) on which
  // that table does not lead into deadTable. An attempt that begins with
  // one of firstBytes and goes on with a byte outside next fails on that
  // second byte, before the end of the text and without matching. A start
  // byte in no group may go on with any byte.
  struct Followers {
    CharSet firstBytes;
    CharSet next;
  };
  std::vector<Followers> followers;

  // When the pattern is a chain (every table a walk meets leads on through
  // one set of bytes to the next, up to an accepting last table that leads
  // nowhere), its sets S1 ... Sn; when the chain is cut by a set that holds
  // no byte, its sets up to that one, which is kept. Empty for any other
  // pattern.
  std::vector<CharSet> chain;

  StartWords words;

  // False only when no match can be found in a text that holds exactly the
  // bytes textBytes (0 among them): it lacks every start byte, or a byte
  // that every match consumes. Both tests are branch-free, and & spares the
  // branch between them: the tool asks this of many rules for every name.
  bool mayMatch(const CharSet& textBytes) const {
    return (int{startBytes.intersects(textBytes)} & int{requiredBytes.isSubsetOf(textBytes)}) != 0;
  }
};

// The summary of the graph of tables reachable from pStart (built by
// TableBuilder or by buildSetSequenceTables).
PatternSummary summariseTables(const StateTable* pStart);

// The summary the tables of a chain of sets would have (see set_sequence.h),
// without building them; its chain holds the sets.
PatternSummary summariseChain(std::vector<CharSet> vecSets);

// The summary of a pattern that never compiled: it matches nothing.
const PatternSummary& summaryOfNothing();

#endif  // MORVANE_AUTOMATON_PATTERN_SUMMARY_H_
