// Scanning: running a compiled pattern's tables over a text.
//
// The inner walk reads one byte, follows one table entry and tests two
// flags; it never tests for the end of the text, because the tables send the
// end-of-text byte into a stop table from every state. The search keeps its
// positions in locals and writes matchStart and cursor once, at its end: a
// member written through `this` on every byte would have to be stored on
// every byte, since the text is read as char, which may alias anything.
//
// findNext searches forward: it skips the bytes that cannot begin a match,
// takes the longest match at the first position where an attempt succeeds,
// and after a failed attempt restarts one byte after that attempt's start.
// Once a failed attempt has walked up to the end of the text the search gives
// up, even though a match might begin later; the patterns' users rely on
// exactly this answer. How it passes over what cannot matter is the
// pattern's search plan, and search_plan.h says why each way is sound; here
// findNext picks the loop for the plan once per call.
#include <cstring>

#include "automaton/byte_finder.h"
#include "automaton/pattern.h"
#include "automaton/set_sequence.h"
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
// first byte leads into.
inline bool walkFrom(const StateTable* pStart, const char* pText, const char** ppEnd) {
  const StateTable* pTable = pStart;
  const char* pLastAccept = nullptr;
  for (;;) {
    pTable = pTable->entries[static_cast<unsigned char>(*pText++)];
    if (pTable->stop) break;
    if (pTable->accepting) pLastAccept = pText;
  }
  *ppEnd = pText - 1;  // the byte that led into the stop table is not consumed
  if (pTable->accepting) return true;
  if (pLastAccept == nullptr) return false;
  *ppEnd = pLastAccept;
  return true;
}

// The ways of passing over bytes at which no match can begin. Each gives the
// first byte at or after pText that can begin one, the terminator at the
// latest, since its start entry is never deadTable.
struct SkipByTable {
  const StateTable* pStart;
  const char* firstFrom(const char* pText) const {
    while (pStart->entries[static_cast<unsigned char>(*pText)] == deadTable) ++pText;
    return pText;
  }
};

// The C library of GNU systems finds the byte or the terminator in one pass;
// elsewhere a text without the byte is read a second time.
struct SkipToByte {
  const SearchPlan& plan;
  const char* firstFrom(const char* pText) const {
    for (;;) {
#if defined(__GLIBC__)
      const char* pFound = strchrnul(pText, plan.startByte());
#else
      const char* pFound = std::strchr(pText, plan.startByte());
      if (pFound == nullptr) pFound = pText + std::strlen(pText);
#endif
      const unsigned char* pByte = reinterpret_cast<const unsigned char*>(pFound);
      if (*pByte == 0 || plan.startFollowerViable(pByte[1])) return pFound;
      pText = pFound + 1;
    }
  }
};

// Of the start bytes a block holds, those whose followers let the attempt
// go on, up to the terminator. The second byte of a hit before the
// terminator is inside the text, if maybe in the next block.
struct KeepViable {
  const SearchPlan* pPlan;
  uint64_t operator()(const char* pBlock, uint64_t nHits) const {
    uint64_t nKept = 0;
    for (uint64_t nLeft = nHits; nLeft != 0; nLeft &= nLeft - 1) {
      unsigned nAt = static_cast<unsigned>(__builtin_ctzll(nLeft));
      const unsigned char* pByte = reinterpret_cast<const unsigned char*>(pBlock) + nAt;
      if (*pByte == 0) return nKept | uint64_t{1} << nAt;
      nKept |= uint64_t{pPlan->followerViable(pByte[0], pByte[1])} << nAt;
    }
    return nKept;
  }
};

// Restart(pAttempt, pEnd) gives where to go on after the attempt at pAttempt
// failed on the byte at pEnd (not the terminator).
struct RestartNextByte {
  const char* operator()(const char* pAttempt, const char*) const { return pAttempt + 1; }
};

struct RestartByPlan {
  const SearchPlan& plan;
  const char* operator()(const char* pAttempt, const char* pEnd) const {
    return plan.restartAfter(pAttempt, pEnd);
  }
};

// The search itself: skip, attempt, and after a failed attempt restart,
// until an attempt succeeds or a failed one stopped on the end byte. The
// tables end every walk at the byte 0 whatever eos is, so a failed walk that
// stopped there ends the search too: a pattern object made with another end
// byte never restarts past a text's terminator. *ppAttempt is where the
// search begins and, on return, where its last attempt began; *ppEnd where
// that attempt ended.
template <typename Skip, typename Restart>
inline bool searchFrom(const StateTable* pStart, char eos, Skip&& skip, Restart restart,
                       const char** ppAttempt, const char** ppEnd) {
  const char* pAttempt = *ppAttempt;
  const char* pEnd = pAttempt;
  bool bMatched = false;
  for (;;) {
    pAttempt = skip.firstFrom(pAttempt);
    bMatched = walkFrom(pStart, pAttempt, &pEnd);
    if (bMatched || *pEnd == eos || *pEnd == '\0') break;
    pAttempt = restart(pAttempt, pEnd);
  }
  *ppAttempt = pAttempt;
  *ppEnd = pEnd;
  return bMatched;
}

}  // namespace

// On success [matchStart, cursor) is the match. On failure matchStart is
// where the attempt began and cursor the byte on which the walk stopped.
bool PatternScanner::longestMatch() {
  matchStart = cursor;
  return walkFrom(startTable, matchStart, &cursor);
}

bool PatternScanner::matchAt(const char** pCur, int* nMatchLen, bool* bEosFound) {
  bool bMatched = false;
  if (prepareScan()) {
    setText(*pCur);
    bMatched = longestMatch();
  } else {
    matchStart = *pCur;
    bMatched = matchSetSequence(summary_->chain, matchStart, &cursor);
  }
  return finishScan(bMatched, pCur, nMatchLen, bEosFound);
}

// The search runs in locals and sets matchStart and cursor once, at the end.
bool PatternScanner::findNext(const char** pCur, int* nMatchLen, bool* bEosFound) {
  const char* pAttempt = *pCur;
  const char* pEnd = *pCur;
  bool bMatched = false;
  using Kind = SearchPlan::Kind;
  if (!prepareScan()) {
    bMatched = findInSetSequence(summary_->chain, eos, &pAttempt, &pEnd);
  } else {
    switch (summaryHolds() ? plan_.kind() : Kind::kByTable) {
      case Kind::kByTable:
        bMatched = searchFrom(startTable, eos, SkipByTable{startTable}, RestartNextByte(),
                              &pAttempt, &pEnd);
        break;
      case Kind::kWholeText:
        pEnd = pAttempt + std::strlen(pAttempt);
        bMatched = true;
        break;
      case Kind::kOneStartByte:
        bMatched =
            searchFrom(startTable, eos, SkipToByte{plan_}, RestartByPlan{plan_}, &pAttempt, &pEnd);
        break;
      case Kind::kStartBytes:
        bMatched = searchFrom(startTable, eos, ByteHits<>(plan_.startFinder(), pAttempt),
                              RestartByPlan{plan_}, &pAttempt, &pEnd);
        break;
      case Kind::kStartBytesSifted:
        bMatched =
            searchFrom(startTable, eos,
                       ByteHits<KeepViable>(plan_.startFinder(), pAttempt, KeepViable{&plan_}),
                       RestartByPlan{plan_}, &pAttempt, &pEnd);
        break;
    }
  }
  matchStart = pAttempt;
  cursor = pEnd;
  return finishScan(bMatched, pCur, nMatchLen, bEosFound);
}

bool PatternScanner::finishScan(bool bMatched, const char** pCur, int* nMatchLen, bool* bEosFound) {
  *bEosFound = *cursor == eos;
  *nMatchLen = static_cast<int>(cursor - matchStart);
  *pCur = cursor;
  return bMatched;
}

// The terminator counts: a walk reads it too, and an empty match ends on it.
TextBytes::TextBytes(const char* pText) {
  for (; *pText != '\0'; ++pText) bytes_.set(static_cast<unsigned char>(*pText));
  bytes_.set(0);
}
