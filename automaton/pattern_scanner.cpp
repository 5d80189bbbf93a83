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
// The summary compile makes of the tables (table_summary.h) lets the search
// pass over positions that cannot begin a match, or cannot matter, far more
// cheaply, with the same answers:
// - When only one byte besides the terminator can begin a match, the skip is
//   a strchr for it, which the C library does many bytes at a time; a set of
//   start bytes is found a block of 64 bytes at a time (byte_finder.h).
// - A start byte whose next byte leads the attempt into deadTable is passed
//   over like a byte that cannot begin a match: that attempt would fail on
//   its second byte, before the end of the text. Where all start bytes have
//   the same next bytes (the two cases of a chain's first letter), the block
//   search tests the next bytes too; otherwise its hits are sifted one by
//   one.
// - When every match begins with one of a few literal words, a failed
//   attempt sends the search on to where the next word stands, or to where
//   an attempt could still read to the end of the text, whichever comes
//   first (startNearWords says why that is sound).
// - When a walk enters an accepting table that every byte but 0 leads back
//   into (the table after ".*"), the rest of the walk is known: it consumes
//   the text to its terminator and ends in that table's accepting stop
//   table, so the scanner jumps to the terminator.
// mayMatch answers from the summary alone.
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

// The ways of passing over bytes at which no match can begin. Each gives
// the first byte at or after pText that can begin one, the terminator at the
// latest, since its start entry is never deadTable. Without a summary the
// start table itself is read byte by byte; with one, a single start byte is
// found by the C library, a set of them a block at a time (ByteHits), and
// nothing is skipped when every byte can begin a match.
struct SkipByTable {
  const StateTable* pStart;
  const char* firstFrom(const char* pText) const {
    while (pStart->entries[static_cast<unsigned char>(*pText)] == deadTable) ++pText;
    return pText;
  }
};

// Of the start bytes a block holds, those where an attempt can get past its
// second byte (see TableSummary::pairViable), up to the terminator. The
// second byte of a hit before the terminator is inside the text, if maybe in
// the next block.
struct KeepViablePairs {
  const TableSummary* pSummary;
  uint64_t operator()(const char* pBlock, uint64_t nHits) const {
    uint64_t nKept = 0;
    for (uint64_t nLeft = nHits; nLeft != 0; nLeft &= nLeft - 1) {
      unsigned nAt = static_cast<unsigned>(__builtin_ctzll(nLeft));
      const unsigned char* pByte = reinterpret_cast<const unsigned char*>(pBlock) + nAt;
      if (*pByte == 0) return nKept | uint64_t{1} << nAt;
      nKept |= uint64_t{pSummary->pairViable(pByte[0], pByte[1])} << nAt;
    }
    return nKept;
  }
};

// Only one byte besides the terminator can begin a match: the C library's
// strchr finds it many bytes at a time. pPairs, when not null, also passes
// over that byte where the byte after it rules the attempt out.
struct SkipToByte {
  char chStart;
  const TableSummary* pPairs;
  const char* firstFrom(const char* pText) const {
    for (;;) {
      const char* pFound = byteOrEnd(pText);
      const unsigned char* pByte = reinterpret_cast<const unsigned char*>(pFound);
      if (*pByte == 0 || pPairs == nullptr || pPairs->pairViable(pByte[0], pByte[1])) return pFound;
      pText = pFound + 1;
    }
  }
  // The C library of GNU systems finds the byte or the terminator in one
  // pass; elsewhere a text without the byte is read a second time.
  const char* byteOrEnd(const char* pText) const {
#if defined(__GLIBC__)
    return strchrnul(pText, chStart);
#else
    const char* pFound = std::strchr(pText, chStart);
    return pFound != nullptr ? pFound : pText + std::strlen(pText);
#endif
  }
};

struct SkipNothing {
  const char* firstFrom(const char* pText) const { return pText; }
};

// Restart(pAttempt, pEnd) gives where to go on after the attempt at
// pAttempt failed on the byte at pEnd (not the terminator): one byte after
// pAttempt, or a later position from which the search has the same outcome.
struct RestartNextByte {
  const char* operator()(const char* pAttempt, const char*) const { return pAttempt + 1; }
};

// In a chain of sets (TableSummary::chainStepOf), the attempts that begin
// inside a failed attempt's bytes fail on the same byte when no step up to
// the failed one takes it: the search goes on at that byte. A run of digits
// under [0-9] twelve times then costs one attempt, not one per digit.
struct RestartPastChainFailure {
  const TableSummary* pSummary;
  const char* operator()(const char* pAttempt, const char* pEnd) const {
    long nSteps = pEnd - pAttempt;
    bool bPast = nSteps > 0 && pSummary->chainStepOf[static_cast<unsigned char>(*pEnd)] > nSteps;
    return bPast ? pEnd : pAttempt + 1;
  }
};

// The search itself: skip, attempt, and after a failed attempt restart one
// byte after its start, until an attempt succeeds or a failed one stopped
// on the end byte. The tables end every walk at the byte 0 whatever eos is,
// so a failed walk that stopped there ends the search too: a pattern object
// made with another end byte never restarts past a text's terminator.
// *ppAttempt is where the search begins and, on return, where its last
// attempt began; *ppEnd where that attempt ended. Both stay in locals while
// the search runs: the text is read as char, which may alias anything a
// pointer leads to.
template <typename Skip, typename Restart = RestartNextByte>
inline bool searchFrom(const StateTable* pStart, const StateTable* pLooping, char eos, Skip& skip,
                       const char** ppAttempt, const char** ppEnd, Restart restart = Restart()) {
  const char* pAttempt = *ppAttempt;
  const char* pEnd = pAttempt;
  bool bMatched = false;
  for (;;) {
    pAttempt = skip.firstFrom(pAttempt);
    bMatched = walkFrom(pStart, pLooping, pAttempt, &pEnd);
    if (bMatched || *pEnd == eos || *pEnd == '\0') break;
    pAttempt = restart(pAttempt, pEnd);
  }
  *ppAttempt = pAttempt;
  *ppEnd = pEnd;
  return bMatched;
}

// Where a search from pFrom may begin instead, with the same outcome, when
// every match begins with one of the words of search and an attempt that
// cannot match reads at most nLongest bytes before it fails (see
// TableSummary::nLongestFailingWalk), for a text that ends at its first
// byte 0. Let f be the first position where a word stands, and e the end of
// the text. An attempt before f cannot match; one before e - nLongest then
// fails before it reaches the end, so the search would pass it and restart
// one byte later, exactly as if it had never been made. The search may
// therefore begin at min(f, e - nLongest), and at pFrom if that is later.
// e is looked for only as far as f + nLongest.
inline const char* startNearWords(const FactorSearch& search, int nLongest, const char* pFrom) {
  const char* pWord = search.find(pFrom);
  const char* pEnd = pWord;
  for (int n = 0; n < nLongest && *pEnd != '\0'; ++n) ++pEnd;
  if (*pEnd != '\0') return pWord;  // e - nLongest lies beyond f
  const char* pLastFailure = pEnd - pFrom > nLongest ? pEnd - nLongest : pFrom;
  return pWord < pLastFailure ? pWord : pLastFailure;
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
  bool bMatched = false;
  if (prepareScan()) {
    setText(*pCur);
    bMatched = longestMatch();
  } else {
    matchStart = *pCur;
    bMatched = matchSetSequence(demandSets_, matchStart, &cursor);
  }
  return finishScan(bMatched, pCur, nMatchLen, bEosFound);
}

// The search runs in locals and sets matchStart and cursor once, at the end.
bool PatternScanner::findNext(const char** pCur, int* nMatchLen, bool* bEosFound) {
  const char* pAttempt = *pCur;
  const char* pEnd = *pCur;
  bool bMatched = false;
  if (!prepareScan()) {
    bMatched = findInSetSequence(demandSets_, eos, &pAttempt, &pEnd);
  } else if (!summaryHolds()) {
    SkipByTable skip{startTable};
    bMatched = searchFrom(startTable, nullptr, eos, skip, &pAttempt, &pEnd);
  } else if (summary_.bEveryByteStarts) {
    SkipNothing skip;
    bMatched = searchFrom(startTable, summary_.loopingTable, eos, skip, &pAttempt, &pEnd);
  } else if (summary_.bChain && eos == '\0') {
    // With another end byte, an attempt that died on that byte earlier than
    // the failed one would have ended the search there.
    bMatched = searchByStartBytes(&pAttempt, &pEnd, RestartPastChainFailure{&summary_});
  } else if (eos == '\0' && summary_.nLongestFailingWalk >= 0 && summary_.nSkipByte < 0 &&
             (factorSearch_ == nullptr || factorSearch_->usable())) {
    // The words are worked out when an attempt first fails: a pattern whose
    // searches all end at their first attempt never needs them. A single
    // start byte is found by strchr about as fast as the words would be, so
    // they are looked for only where several bytes begin a match.
    auto restart = [this](const char* pFailed, const char*) {
      const FactorSearch& search = wordSearch();
      const char* pNext = pFailed + 1;
      return search.usable() ? startNearWords(search, summary_.nLongestFailingWalk, pNext) : pNext;
    };
    bMatched = searchByStartBytes(&pAttempt, &pEnd, restart);
  } else {
    bMatched = searchByStartBytes(&pAttempt, &pEnd, RestartNextByte());
  }
  matchStart = pAttempt;
  cursor = pEnd;
  return finishScan(bMatched, pCur, nMatchLen, bEosFound);
}

// The search over the summary's start bytes: a single one with strchr, a
// set of them a block at a time, each with its pairs where they rule out
// any attempts.
template <typename Restart>
bool PatternScanner::searchByStartBytes(const char** ppAttempt, const char** ppEnd,
                                        Restart restart) const {
  const TableSummary* pPairs = summary_.bPairsRule ? &summary_ : nullptr;
  if (summary_.nSkipByte >= 0) {
    SkipToByte skip{static_cast<char>(summary_.nSkipByte), pPairs};
    return searchFrom(startTable, summary_.loopingTable, eos, skip, ppAttempt, ppEnd, restart);
  }
  if (pPairs != nullptr && !summary_.bPairsInFinder) {
    ByteHits<KeepViablePairs> skip(summary_.startFinder, *ppAttempt, KeepViablePairs{pPairs});
    return searchFrom(startTable, summary_.loopingTable, eos, skip, ppAttempt, ppEnd, restart);
  }
  ByteHits<> skip(summary_.startFinder, *ppAttempt);
  return searchFrom(startTable, summary_.loopingTable, eos, skip, ppAttempt, ppEnd, restart);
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
  summary_ = summariseTables(startTable, eos);
  setByteFilter(summary_.startBytes, summary_.requiredBytes);
  summarisedStart_ = startTable;
}

void PatternScanner::setByteFilter(const CharSet& setStartBytes, const CharSet& setRequiredBytes) {
  filterStartBytes_ = setStartBytes;
  filterRequiredBytes_ = setRequiredBytes;
}

// The terminator counts: a walk reads it too, and an empty match ends on it.
TextBytes::TextBytes(const char* pText) {
  for (; *pText != '\0'; ++pText) bytes_.set(static_cast<unsigned char>(*pText));
  bytes_.set(0);
}
