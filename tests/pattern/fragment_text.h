// Renders an automaton fragment as one line, so that tests can state the
// exact shape the fragment operations must build: the reachable states in
// depth-first order from the start, each as its id (with * when accepting and
// #tag when tagged) and its transitions in list order as {set}>target id.
// For example "0 {a}>1 {a}>2; 1; 2* {b}>3 {b}>2; 3*".
#ifndef MORVANE_TESTS_PATTERN_FRAGMENT_TEXT_H_
#define MORVANE_TESTS_PATTERN_FRAGMENT_TEXT_H_

#include <set>
#include <string>
#include <vector>

#include "pattern/nfa_state.h"
#include "tests/pattern/token_text.h"

namespace fragment_text {

// The reachable states in the order of a recursive depth-first walk, which
// the test computes on its own rather than trusting the parser's walk. It
// recurses, so it is meant for the small fragments of shape tests only.
inline void collect(const NfaState* pState, std::set<const NfaState*>& setSeen,
                    std::vector<const NfaState*>& vecOrder) {
  if (!setSeen.insert(pState).second) return;
  vecOrder.push_back(pState);
  for (const NfaTransition& transition : pState->transitions) {
    collect(transition.target, setSeen, vecOrder);
  }
}

inline std::vector<const NfaState*> reachable(const NfaState* pStart) {
  std::set<const NfaState*> setSeen;
  std::vector<const NfaState*> vecOrder;
  collect(pStart, setSeen, vecOrder);
  return vecOrder;
}

inline std::string describe(const NfaState* pStart) {
  std::string strOut;
  for (const NfaState* pState : reachable(pStart)) {
    if (!strOut.empty()) strOut += "; ";
    strOut += std::to_string(pState->id);
    if (pState->accepting) strOut += "*";
    if (pState->tag != kNoTag) strOut += "#" + std::to_string(pState->tag);
    for (const NfaTransition& transition : pState->transitions) {
      strOut += " " + token_text::describeSet(transition.set) + ">" +
                std::to_string(transition.target->id);
    }
  }
  return strOut;
}

}  // namespace fragment_text

#endif  // MORVANE_TESTS_PATTERN_FRAGMENT_TEXT_H_
