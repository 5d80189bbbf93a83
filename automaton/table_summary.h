// TableSummary: what a scan can know about a graph of tables before it reads
// a single byte.
//
// The scanner walks tables one byte at a time, and for most names and most
// rules the answer is "no match" after touching several 2 KiB tables. A
// handful of facts, worked out once when a pattern is compiled, let it reach
// the same answers with far less work:
//
// - the bytes that can begin a match (the start table's entries that are not
//   deadTable), and whether there is only one of them, so that the skip can
//   be a strchr;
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

#include "automaton/byte_bits.h"
#include "automaton/byte_finder.h"

struct StateTable;

struct TableSummary {
  // The one byte other than 0 that can begin a match; 0 when no byte but 0
  // can; -1 when several can (the skip then reads the start table).
  int skipByte = -1;
  // An accepting table to which every byte but 0 leads back, or null.
  const StateTable* loopingTable = nullptr;
  // Bytes at which a match can begin. Every byte when the start table
  // accepts, since the empty match then needs no byte at all.
  ByteBits startBytes;
  // The search for the first of them; not used when every byte can begin a
  // match, and nothing is then skipped.
  ByteFinder startFinder;
  bool bEveryByteStarts = false;
  // Bytes every successful walk consumes, whatever its course; none when
  // the start table accepts.
  ByteBits requiredBytes;

  // False when a text holding exactly textBytes cannot match.
  bool admits(const ByteBits& textBytes) const {
    uint64_t nStarts = 0, nMissing = 0;
    for (int i = 0; i < 4; ++i) {
      nStarts |= startBytes.words[i] & textBytes.words[i];
      nMissing |= requiredBytes.words[i] & ~textBytes.words[i];
    }
    return (nStarts != 0) & (nMissing == 0);
  }
};

// Summarises the graph reachable from pStart (built by TableBuilder).
TableSummary summariseTables(const StateTable* pStart);

#endif  // MORVANE_AUTOMATON_TABLE_SUMMARY_H_
