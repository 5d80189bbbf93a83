// TableSummary: what a scan can know about a graph of tables before it reads
// a single byte.
//
// The scanner walks tables one byte at a time, and for most names and most
// rules the answer is "no match" after touching several 2 KiB tables. A
// handful of facts, worked out once when a pattern is compiled, let it reach
// the same answers with far less work:
//
// - the bytes that can begin a match (the start table's entries that are not
//   deadTable), whether there is only one of them, so that the skip can be
//   a strchr, and otherwise their block search;
// - for each of them, the bytes after it with which an attempt goes on;
// - the most bytes an attempt can read without matching or failing;
// - the bytes that every match must contain: a name that lacks one of them
//   cannot match, whatever else it holds;
// - an accepting table that every byte but 0 leads back into (the table after
//   ".*"): a walk that enters it consumes the rest of the text and matches.
//
// None of these changes an answer; each is a necessary condition or a
// shortcut through a walk whose course is already decided.
#ifndef MORVANE_AUTOMATON_TABLE_SUMMARY_H_
#define MORVANE_AUTOMATON_TABLE_SUMMARY_H_

#include <cstdint>
#include <vector>

#include "automaton/byte_finder.h"
#include "pattern/char_set.h"

struct StateTable;

struct TableSummary {
  // An accepting table to which every byte but 0 leads back, or null.
  const StateTable* loopingTable = nullptr;
  // Bytes at which a match can begin. Every byte when the start table
  // accepts, since the empty match then needs no byte at all.
  CharSet startBytes;
  // The search for the first of them; prepared only where several bytes
  // other than 0 can begin a match (one is found by strchr, and when every
  // byte can begin one nothing is skipped).
  ByteFinder startFinder;
  bool bEveryByteStarts = false;
  // The one byte other than 0 that can begin a match; 0 when no byte but 0
  // can; -1 when several can.
  int nSkipByte = -1;

  // Works out nSkipByte from startBytes (the bytes other than 0 whose
  // start entry is not deadTable); with an accepting start table every byte
  // can begin a match, and startBytes then holds them all.
  void prepareSkip(bool bStartAccepts);

  // The bytes with which an attempt can go on after its first byte. An
  // attempt whose first byte leads into a table that is neither a stop
  // table nor accepting, and whose second byte then leads into deadTable,
  // fails on that second byte without matching and without reaching the
  // end, so the search passes over it exactly as it passes over a byte that
  // cannot begin a match. The rows are shared between first bytes; row 0
  // lets every byte through, and so does every row when bPairsRule is false.
  uint8_t pairRowOf[256] = {};
  std::vector<CharSet> pairRows;
  bool bPairsRule = false;

  // Records the bytes that may follow nFirst (0 among them: an attempt that
  // reaches the end must be made).
  void setFollowers(unsigned nFirst, const CharSet& setFollowers);
  // Whether an attempt beginning with these two bytes can match or reach
  // the end; the caller reads nSecond only when nFirst is not 0.
  bool pairViable(unsigned char nFirst, unsigned char nSecond) const {
    return pairRows[pairRowOf[nFirst]].test(nSecond);
  }
  // Once the followers are recorded, prepares startFinder where several
  // bytes can begin a match. Where the pairs rule and all start bytes have
  // the same followers (a chain's first set, such as the two cases of a
  // letter), it tests each start byte's next byte too; when it tests them
  // exactly, that is the whole pair rule, and bPairsInFinder says that no
  // hit needs its pair tested again.
  void prepareStartFinder();
  bool bPairsInFinder = false;

  // The most bytes an attempt can read without matching and without
  // failing: a walk that enters neither a stop table nor an accepting one.
  // An attempt that cannot match and begins more than this many bytes
  // before the end of a text fails before reaching it. -1 when there is no
  // such bound (a cycle of tables that are not accepting, as in "a.*b").
  int nLongestFailingWalk = -1;

  // Where the tables are a chain, one set of bytes per step (S1 S2 ... Sn,
  // such as [0-9] twelve times), the first step past the first that takes
  // each byte: the least j >= 2 with the byte in Sj, kNotInChain where there
  // is none. An attempt that failed on byte c after k steps tells that the
  // attempts beginning inside those k bytes will fail on c as well, without
  // matching, when chainStepOf[c] > k: they reach c after fewer steps, and
  // no step up to k takes it. bChain is false for tables of any other form.
  // A step past 255 is recorded as 255 (and so is "none"), which only ever
  // understates it: the rule then holds for fewer attempts, never wrongly.
  static const uint8_t kNotInChain = 0xFF;
  bool bChain = false;
  uint8_t chainStepOf[256] = {};
  // Records the chain of vecSets (S1 first).
  void setChain(const std::vector<CharSet>& vecSets);

  // Bytes every successful walk consumes, whatever its course; none when
  // the start table accepts.
  CharSet requiredBytes;

};

// Summarises the graph reachable from pStart (built by TableBuilder) for a
// scanner whose texts end with eos. The pairs are recorded only for the end
// byte 0: with another, an attempt that fails on its second byte ends the
// search when that byte is eos, so it cannot be passed over.
TableSummary summariseTables(const StateTable* pStart, char eos);

#endif  // MORVANE_AUTOMATON_TABLE_SUMMARY_H_
