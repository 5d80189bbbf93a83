// A second matcher: the search rules run directly over sets of NFA states.
//
// The compiled tables are checked against the automaton the parser built,
// with no input classes, no deterministic states and no tables in between:
// the longest match at a position (an empty match only when the first byte
// has no move from an accepting start), the skip over bytes that cannot
// begin a match, the restart one byte after a failed attempt, and giving up
// once a failed walk reached the end. Deliberately naive and slow; the
// differential test and the pattern fuzzer both hold the scanner to it.
#ifndef MORVANE_TESTS_SUPPORT_NFA_SEARCH_REFERENCE_H_
#define MORVANE_TESTS_SUPPORT_NFA_SEARCH_REFERENCE_H_

#include <ostream>
#include <set>
#include <string>

#include "pattern/nfa_state.h"

// What one findNext or matchAt reported, with the cursor as an offset.
struct ScanOutcome {
  bool bMatched;
  int nMatchLen;
  long nCur;  // offset of *pCur after the call
  bool bEosFound;
  bool operator==(const ScanOutcome& other) const {
    return bMatched == other.bMatched && nMatchLen == other.nMatchLen && nCur == other.nCur &&
           bEosFound == other.bEosFound;
  }
};

inline std::ostream& operator<<(std::ostream& os, const ScanOutcome& outcome) {
  return os << "{matched " << outcome.bMatched << ", len " << outcome.nMatchLen << ", cur "
            << outcome.nCur << ", eos " << outcome.bEosFound << "}";
}

class NfaReference {
 public:
  explicit NfaReference(const NfaState* pStart) : setStart_{pStart} {}

  // What findNext from offset nPos of strText (no zero bytes) must report.
  ScanOutcome findNext(const std::string& strText, long nPos) const {
    const char* pText = strText.c_str();
    for (;;) {
      while (startRejects(byteAt(pText, nPos))) ++nPos;
      long nEnd = 0;
      if (longest(pText, nPos, &nEnd)) {
        return ScanOutcome{true, static_cast<int>(nEnd - nPos), nEnd, pText[nEnd] == 0};
      }
      if (pText[nEnd] == 0) return ScanOutcome{false, static_cast<int>(nEnd - nPos), nEnd, true};
      ++nPos;
    }
  }

  // What matchAt at offset nPos must report.
  ScanOutcome matchAt(const std::string& strText, long nPos) const {
    const char* pText = strText.c_str();
    long nEnd = 0;
    bool bMatched = longest(pText, nPos, &nEnd);
    return ScanOutcome{bMatched, static_cast<int>(nEnd - nPos), nEnd, pText[nEnd] == 0};
  }

 private:
  using StateSet = std::set<const NfaState*>;

  static unsigned byteAt(const char* pText, long nPos) {
    return static_cast<unsigned char>(pText[nPos]);
  }

  static StateSet step(const StateSet& setCur, unsigned nByte) {
    StateSet setNext;
    for (const NfaState* pState : setCur) {
      for (const NfaTransition& transition : pState->transitions) {
        if (transition.set.test(nByte)) setNext.insert(transition.target);
      }
    }
    return setNext;
  }

  static bool accepts(const StateSet& setCur) {
    for (const NfaState* pState : setCur) {
      if (pState->accepting) return true;
    }
    return false;
  }

  bool startRejects(unsigned nByte) const {
    return nByte != 0 && !accepts(setStart_) && step(setStart_, nByte).empty();
  }

  // The walk ends on the first byte without a move (at the latest on the
  // terminator, which no transition carries).
  bool longest(const char* pText, long nPos, long* pnEnd) const {
    StateSet setCur = setStart_;
    long nLastAccept = -1;
    for (long i = nPos;; ++i) {
      StateSet setNext = step(setCur, byteAt(pText, i));
      if (setNext.empty()) {
        *pnEnd = i;
        if (accepts(setCur)) return true;
        if (nLastAccept < 0) return false;
        *pnEnd = nLastAccept;
        return true;
      }
      setCur.swap(setNext);
      if (accepts(setCur)) nLastAccept = i + 1;
    }
  }

  StateSet setStart_;
};

#endif  // MORVANE_TESTS_SUPPORT_NFA_SEARCH_REFERENCE_H_
