// HandNfa: automata built state by state for tests of the automaton layer.
//
// The subset construction, the table layout and the scanner read NFAs only,
// so their tests build exactly the automaton they need here, independent of
// the parser. The builder owns its states, as a parser would.
#ifndef MORVANE_TESTS_AUTOMATON_HAND_NFA_H_
#define MORVANE_TESTS_AUTOMATON_HAND_NFA_H_

#include <memory>
#include <string>
#include <vector>

#include "pattern/char_set.h"
#include "pattern/nfa_state.h"

inline CharSet charSetOf(const std::string& strBytes) {
  CharSet setBytes;
  for (char ch : strBytes) setBytes.set(static_cast<unsigned char>(ch));
  return setBytes;
}

inline CharSet charRange(unsigned nFirst, unsigned nLast) {
  CharSet setBytes;
  for (unsigned nByte = nFirst; nByte <= nLast; ++nByte) setBytes.set(nByte);
  return setBytes;
}

class HandNfa {
 public:
  NfaState* state(bool bAccepting = false, int nTag = kNoTag) {
    vecStates_.push_back(std::make_unique<NfaState>(static_cast<int>(vecStates_.size()), bAccepting));
    vecStates_.back()->tag = nTag;
    return vecStates_.back().get();
  }

  static void edge(NfaState* pFrom, const CharSet& setBytes, NfaState* pTo) {
    pFrom->transitions.push_back(NfaTransition{setBytes, pTo});
  }
  static void edge(NfaState* pFrom, const std::string& strBytes, NfaState* pTo) {
    edge(pFrom, charSetOf(strBytes), pTo);
  }

  // An automaton accepting exactly the given words: one chain per word from
  // a shared start, which accepts when one of the words is empty. The chains'
  // accepting states carry nTag.
  NfaState* words(const std::vector<std::string>& vecWords, int nTag = kNoTag) {
    NfaState* pStart = state();
    for (const std::string& strWord : vecWords) {
      NfaState* pCur = pStart;
      for (size_t i = 0; i < strWord.size(); ++i) {
        NfaState* pNext = i + 1 == strWord.size() ? state(true, nTag) : state();
        edge(pCur, strWord.substr(i, 1), pNext);
        pCur = pNext;
      }
      if (strWord.empty()) pStart->accepting = true;
    }
    return pStart;
  }

  size_t size() const { return vecStates_.size(); }
  NfaState* at(size_t i) const { return vecStates_[i].get(); }

 private:
  std::vector<std::unique_ptr<NfaState>> vecStates_;
};

#endif  // MORVANE_TESTS_AUTOMATON_HAND_NFA_H_
