// A plain simulation of a nondeterministic automaton, for tests.
//
// The language of a fragment is checked directly on the NFA, over sets of
// states, so that tests of the front end do not depend on the subset
// construction or the tables they are meant to check later. It reads one
// byte at a time: the next set holds the targets of every transition of every
// current state whose set has the byte. Deliberately naive.
#ifndef MORVANE_TESTS_SUPPORT_NFA_SIMULATION_H_
#define MORVANE_TESTS_SUPPORT_NFA_SIMULATION_H_

#include <set>
#include <string>
#include <vector>

#include "pattern/nfa_state.h"

namespace nfa_simulation {

// Whether the fragment that starts at pStart accepts exactly strWord.
inline bool accepts(const NfaState* pStart, const std::string& strWord) {
  std::set<const NfaState*> setCurrent{pStart};
  for (char c : strWord) {
    unsigned nByte = static_cast<unsigned char>(c);
    std::set<const NfaState*> setNext;
    for (const NfaState* pState : setCurrent) {
      for (const NfaTransition& transition : pState->transitions) {
        if (transition.set.test(nByte)) setNext.insert(transition.target);
      }
    }
    if (setNext.empty()) return false;
    setCurrent.swap(setNext);
  }
  for (const NfaState* pState : setCurrent) {
    if (pState->accepting) return true;
  }
  return false;
}

// Every word over strAlphabet of length 0 to nMaxLength, shortest first.
inline std::vector<std::string> allWords(const std::string& strAlphabet, int nMaxLength) {
  std::vector<std::string> vecWords{std::string()};
  size_t nLevelStart = 0;
  for (int nLength = 1; nLength <= nMaxLength; ++nLength) {
    size_t nLevelEnd = vecWords.size();
    for (size_t i = nLevelStart; i < nLevelEnd; ++i) {
      for (char c : strAlphabet) vecWords.push_back(vecWords[i] + c);
    }
    nLevelStart = nLevelEnd;
  }
  return vecWords;
}

// The words of allWords(strAlphabet, nMaxLength) that the fragment accepts.
inline std::vector<std::string> acceptedWords(const NfaState* pStart,
                                              const std::string& strAlphabet, int nMaxLength) {
  std::vector<std::string> vecAccepted;
  for (const std::string& strWord : allWords(strAlphabet, nMaxLength)) {
    if (accepts(pStart, strWord)) vecAccepted.push_back(strWord);
  }
  return vecAccepted;
}

}  // namespace nfa_simulation

#endif  // MORVANE_TESTS_SUPPORT_NFA_SIMULATION_H_
