// Scanning: running a compiled pattern's tables over a text.
//
// The inner walk reads one byte, follows one table entry and tests two
// flags; it never tests for the end of the text, because the tables send the
// end-of-text byte into a stop table from every state. It also allocates
// nothing, so a scan cannot fail. The walk keeps its position in locals and
// writes matchStart and cursor once per attempt: a member written through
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

// On success [matchStart, cursor) is the match. On failure matchStart is
// where the attempt began and cursor the byte on which the walk stopped.
// The start table's own accepting flag is deliberately not consulted: an
// empty match is reported only through the accepting stop table that the
// first byte leads into.
bool PatternScanner::longestMatch() {
  const char* pCur = cursor;
  matchStart = pCur;
  const StateTable* pTable = startTable;
  const StateTable* pLooping = summaryHolds() ? summary_.loopingTable : nullptr;
  const char* pLastAccept = nullptr;
  for (;;) {
    pTable = pTable->entries[static_cast<unsigned char>(*pCur++)];
    if (pTable->stop) break;
    if (pTable->accepting) pLastAccept = pCur;
    if (pTable == pLooping) {
      // Every byte up to the terminator leads back here, accepting; the
      // terminator then leads into the accepting stop table.
      pCur += std::strlen(pCur);
      pLastAccept = pCur;
      pTable = pTable->entries[0];
      ++pCur;
      break;
    }
  }
  cursor = pCur - 1;  // the byte that led into the stop table is not consumed
  if (pTable->accepting) return true;
  if (pLastAccept != nullptr) {
    cursor = pLastAccept;
    return true;
  }
  return false;
}

bool PatternScanner::matchAt(const char** pCur, int* nMatchLen, bool* bEosFound) {
  setText(*pCur);
  bool bMatched = longestMatch();
  return finishScan(bMatched, pCur, nMatchLen, bEosFound);
}

// The first byte at or after pText that can begin a match; the terminator at
// the latest, since its start entry is never deadTable.
const char* PatternScanner::skipToPossibleStart(const char* pText) const {
  int nSkipByte = summaryHolds() ? summary_.skipByte : -1;
  if (nSkipByte >= 0) {
    const char* pFound = nSkipByte == 0 ? nullptr : std::strchr(pText, nSkipByte);
    return pFound != nullptr ? pFound : pText + std::strlen(pText);
  }
  while (startTable->entries[static_cast<unsigned char>(*pText)] == deadTable) ++pText;
  return pText;
}

// The tables end every walk at the byte 0, whatever eos is. A failed walk
// that stopped on that byte also ends the search, so that a pattern object
// made with another end byte can never restart past a text's terminator.
bool PatternScanner::findNext(const char** pCur, int* nMatchLen, bool* bEosFound) {
  setText(*pCur);
  bool bMatched = false;
  for (;;) {
    cursor = skipToPossibleStart(cursor);
    bMatched = longestMatch();
    if (bMatched || *cursor == eos || *cursor == '\0') break;
    cursor = matchStart + 1;
  }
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
