// Scanning: running a compiled pattern's tables over a text.
//
// The inner walk reads one byte, follows one table entry and tests two
// flags; it never tests for the end of the text, because the tables send the
// end-of-text byte into a stop table from every state. It also allocates
// nothing, so a scan cannot fail. The search keeps its positions in locals and
// writes matchStart and cursor once, at its end: a member written through
// `this` on every byte would have to be stored on every byte, since the text
// is read as char, which may alias anything.
//
// findNext searches forward: it skips the bytes that cannot begin a match,
// takes the longest match at the first position where an attempt succeeds,
// and after a failed attempt restarts one byte after that attempt's start.
// Once a failed attempt has walked up to the end of the text the search gives
// up, even though a match might begin later; the patterns' users rely on
// exactly this answer.
//
// Two shortcuts, taken from the summary compile makes of the tables
// (table_summary.h), give the same answers faster. When only one byte
// besides the terminator can begin a match, the skip is a strchr for it,
// which the C library does many bytes at a time. And when a walk enters an
// accepting table that every byte but 0 leads back into (the table after
// ".*"), the rest of the walk is known: it consumes the text to its
// terminator and ends in that table's accepting stop table, so the scanner
// jumps to the terminator. mayMatch answers from the summary alone.
#include <cstring>

#include "automaton/pattern.h"
#include "automaton/state_table.h"

void PatternScanner::setText(const char* p) {
  matchStart = p;
  cursor = p;
}

namespace {

// One attempt beginning at pText: the longest match there. On success *ppEnd
// is the end of the match; on failure the byte on which the walk stopped.
// The start table's own accepting flag is deliberately not consulted: an
// empty match is reported only through the accepting stop table that the
// first byte leads into. pLooping, when not null, is the summary's table
// that every byte but 0 leads back into.
inline bool walkFrom(const StateTable* pStart, const StateTable* pLooping, const char* pText,
                     const char** ppEnd) {
  const StateTable* pTable = pStart;
  const char* pLastAccept = nullptr;
  for (;;) {
    pTable = pTable->entries[static_cast<unsigned char>(*pText++)];
    if (pTable->stop) break;
    if (pTable->accepting) pLastAccept = pText;
    if (pTable == pLooping) {
      // Every byte up to the terminator leads back here, accepting; the
      // terminator then leads into the accepting stop table.
      pText += std::strlen(pText);
      pLastAccept = pText;
      pTable = pTable->entries[0];
      ++pText;
      break;
    }
  }
  *ppEnd = pText - 1;  // the byte that led into the stop table is not consumed
  if (pTable->accepting) return true;
  if (pLastAccept == nullptr) return false;
  *ppEnd = pLastAccept;
  return true;
}

// The first byte at or after pText that can begin a match; the terminator at
// the latest, since its start entry is never deadTable. nSkipByte as in
// TableSummary::skipByte.
inline const char* skipFrom(const StateTable* pStart, int nSkipByte, const char* pText) {
  if (nSkipByte >= 0) {
    const char* pFound = nSkipByte == 0 ? nullptr : std::strchr(pText, nSkipByte);
    return pFound != nullptr ? pFound : pText + std::strlen(pText);
  }
  while (pStart->entries[static_cast<unsigned char>(*pText)] == deadTable) ++pText;
  return pText;
}

}  // namespace

// On success [matchStart, cursor) is the match. On failure matchStart is
// where the attempt began and cursor the byte on which the walk stopped.
bool PatternScanner::longestMatch() {
  matchStart = cursor;
  const StateTable* pLooping = summaryHolds() ? summary_.loopingTable : nullptr;
  return walkFrom(startTable, pLooping, matchStart, &cursor);
}

bool PatternScanner::matchAt(const char** pCur, int* nMatchLen, bool* bEosFound) {
  prepareScan();
  setText(*pCur);
  bool bMatched = longestMatch();
  return finishScan(bMatched, pCur, nMatchLen, bEosFound);
}

// The tables end every walk at the byte 0, whatever eos is. A failed walk
// that stopped on that byte also ends the search, so that a pattern object
// made with another end byte can never restart past a text's terminator.
// The search runs in locals and sets matchStart and cursor once, at the end.
bool PatternScanner::findNext(const char** pCur, int* nMatchLen, bool* bEosFound) {
  prepareScan();
  const StateTable* const pStart = startTable;
  const bool bSummary = summaryHolds();
  const int nSkipByte = bSummary ? summary_.skipByte : -1;
  const StateTable* const pLooping = bSummary ? summary_.loopingTable : nullptr;
  const char* pAttempt = *pCur;
  const char* pEnd = *pCur;
  bool bMatched = false;
  for (;;) {
    pAttempt = skipFrom(pStart, nSkipByte, pAttempt);
    bMatched = walkFrom(pStart, pLooping, pAttempt, &pEnd);
    if (bMatched || *pEnd == eos || *pEnd == '\0') break;
    ++pAttempt;
  }
  matchStart = pAttempt;
  cursor = pEnd;
  return finishScan(bMatched, pCur, nMatchLen, bEosFound);
}

bool PatternScanner::finishScan(bool bMatched, const char** pCur, int* nMatchLen,
                                bool* bEosFound) {
  *bEosFound = *cursor == eos;
  *nMatchLen = static_cast<int>(cursor - matchStart);
  *pCur = cursor;
  return bMatched;
}

// Should collecting the tables run out of memory, the summary stays off.
void PatternScanner::summarise() {
  summarisedStart_ = nullptr;
  summary_ = summariseTables(startTable);
  summarisedStart_ = startTable;
}

// The terminator counts: a walk reads it too, and an empty match ends on it.
TextBytes::TextBytes(const char* pText) {
  for (; *pText != '\0'; ++pText) bytes_.set(static_cast<unsigned char>(*pText));
  bytes_.set(0);
}
