// Scanning: running a compiled pattern's tables over a text.
//
// The inner walk reads one byte, follows one table entry and tests two
// flags; it never tests for the end of the text, because the tables send the
// end-of-text byte into a stop table from every state. It also allocates
// nothing, so a scan cannot fail.
//
// findNext searches forward: it skips, with one lookup each, the bytes that
// cannot begin a match, takes the longest match at the first position where
// an attempt succeeds, and after a failed attempt restarts one byte after
// that attempt's start. Once a failed attempt has walked up to the end of the
// text the search gives up, even though a match might begin later; the
// patterns' users rely on exactly this answer.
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
  matchStart = cursor;
  const StateTable* pTable = startTable;
  const char* pLastAccept = nullptr;
  for (;;) {
    pTable = pTable->entries[static_cast<unsigned char>(*cursor++)];
    if (pTable->stop) break;
    if (pTable->accepting) pLastAccept = cursor;
  }
  --cursor;  // the byte that led into the stop table is not consumed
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

// The tables end every walk at the byte 0, whatever eos is. A failed walk
// that stopped on that byte also ends the search, so that a pattern object
// made with another end byte can never restart past a text's terminator.
bool PatternScanner::findNext(const char** pCur, int* nMatchLen, bool* bEosFound) {
  setText(*pCur);
  bool bMatched = false;
  for (;;) {
    while (startTable->entries[static_cast<unsigned char>(*cursor)] == deadTable) ++cursor;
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
