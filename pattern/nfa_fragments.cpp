// The construction of nondeterministic automata from fragments.
//
// There are no empty transitions, so the operators cannot glue fragments
// together with spare arrows; they rewire the operand instead. Concatenation
// copies every transition into an accepting state of the left operand so
// that it also leads to the right operand's start; star adds the same
// transitions pointing back at the start; alternation copies the right
// operand's first transitions into the left start. All of them therefore
// walk the whole operand, which makes building quadratic in the pattern's
// size; the walks are kept cheap (StateMarks) rather than clever.
//
// The walks use an explicit stack of pending states, which enters states in
// exactly the order of a recursive depth-first walk but needs no call stack,
// so a pattern of tens of thousands of literals cannot overflow it.
//
// Star, optional and alternation change the flags or first transitions of the
// left operand's start. That is only right while nothing inside the fragment
// leads back into the start: otherwise the change also applies after those
// loops, and x*|y would accept xy. freshStartIfReentered gives such a
// fragment a new start state first.
#include <algorithm>
#include <functional>

#include "pattern/ascii_case.h"
#include "pattern/pattern_parser.h"

NfaState* PatternParser::newState(int id, bool accepting) {
  chargeGrowth(1);
  NfaState* pState = new NfaState(id, accepting);
  allStates.push_back(pState);
  return pState;
}

int PatternParser::nextStateId() { return nextFreeStateId++; }

NfaState* PatternParser::makeSetFragment(CharSet set) {
  set.clear(excludedByte);
  chargeGrowth(1);  // the transition; newState counts the states
  NfaState* pStart = newState(nextStateId(), false);
  // Room for the transition that a following concatenation adds: the array
  // then never moves away from its state, which keeps the walks over long
  // patterns running through memory in order.
  pStart->transitions.reserve(2);
  NfaState* pEnd = newState(nextStateId(), true);
  pStart->transitions.push_back(NfaTransition{set, pEnd});
  return pStart;
}

// The walk behind every operator. It fills walkOrder, a buffer kept across
// calls: the operators of a long pattern walk tens of thousands of states
// each time, and allocating fresh arrays of that size for every walk costs
// more than the walk itself. The result is valid until the next walk.
const std::vector<NfaState*>& PatternParser::walkFrom(NfaState* a) {
  // The pending stack is handled through a raw pointer into walkPending,
  // which is only ever grown: this loop runs a quadratic number of times on
  // long patterns, and container calls per step would dominate it in
  // unoptimised and instrumented builds.
  walkOrder.clear();
  visited.startWalk();
  if (walkPending.empty()) walkPending.resize(64);
  NfaState** ppPending = walkPending.data();
  size_t nPending = 0;
  ppPending[nPending++] = a;
  while (nPending != 0) {
    NfaState* pState = ppPending[--nPending];
    if (!visited.mark(pState->id)) continue;
    walkOrder.push_back(pState);
    const NfaTransition* pFirst = pState->transitions.data();
    const NfaTransition* pTransition = pFirst + pState->transitions.size();
    size_t nNeeded = nPending + static_cast<size_t>(pTransition - pFirst);
    if (nNeeded > walkPending.size()) {
      walkPending.resize(2 * nNeeded);
      ppPending = walkPending.data();
    }
    // Pushed last to first, so the first transition's target is entered
    // next and its whole subtree before the second one: the order in which
    // a recursive walk enters states. A target already entered by then is
    // skipped when it is popped.
    while (pTransition != pFirst) ppPending[nPending++] = (--pTransition)->target;
  }
  return walkOrder;
}

std::vector<NfaState*> PatternParser::collectStates(NfaState* a) { return walkFrom(a); }

std::vector<NfaState*> PatternParser::acceptingStates(NfaState* a) {
  std::vector<NfaState*> vecAccepting;
  for (NfaState* pState : walkFrom(a)) {
    if (pState->accepting) vecAccepting.push_back(pState);
  }
  return vecAccepting;
}

std::vector<std::pair<NfaState*, NfaTransition>> PatternParser::transitionsIntoAccepting(
    NfaState* a) {
  std::vector<std::pair<NfaState*, NfaTransition>> vecPairs;
  for (NfaState* pState : walkFrom(a)) {
    for (const NfaTransition& transition : pState->transitions) {
      if (transition.target->accepting) vecPairs.emplace_back(pState, transition);
    }
  }
  return vecPairs;
}

NfaState* PatternParser::concatenate(NfaState* a, NfaState* b) {
  // One walk gathers both what the transitions into accepting states and
  // the accepting states would yield; both are complete before any change.
  // Raw pointers again, as in walkFrom: this scan runs as often as the walk.
  std::vector<std::pair<NfaState*, NfaTransition>> vecIntoAccepting;
  std::vector<NfaState*> vecAccepting;
  const std::vector<NfaState*>& vecStates = walkFrom(a);
  NfaState* const* ppEnd = vecStates.data() + vecStates.size();
  for (NfaState* const* ppState = vecStates.data(); ppState != ppEnd; ++ppState) {
    NfaState* pState = *ppState;
    if (pState->accepting) vecAccepting.push_back(pState);
    const NfaTransition* pEnd = pState->transitions.data() + pState->transitions.size();
    for (const NfaTransition* pCur = pState->transitions.data(); pCur != pEnd; ++pCur) {
      if (pCur->target->accepting) vecIntoAccepting.emplace_back(pState, *pCur);
    }
  }
  chargeGrowth(vecIntoAccepting.size() + (a->accepting ? b->transitions.size() : 0));
  bool bBothAccepting = a->accepting && b->accepting;
  for (const auto& pair : vecIntoAccepting) {
    pair.first->transitions.push_back(NfaTransition{pair.second.set, b});
  }
  if (a->accepting) {
    // Copied first: were b the same state as a, inserting a's transitions
    // into a would read the vector while it grows.
    std::vector<NfaTransition> vecFromB = b->transitions;
    a->transitions.insert(a->transitions.end(), vecFromB.begin(), vecFromB.end());
  }
  for (NfaState* pState : vecAccepting) pState->accepting = false;
  if (bBothAccepting) a->accepting = true;
  return a;
}

NfaState* PatternParser::alternate(NfaState* a, NfaState* b) {
  a = freshStartIfReentered(a);
  chargeGrowth(b->transitions.size());
  std::vector<NfaTransition> vecFromB = b->transitions;
  a->transitions.insert(a->transitions.end(), vecFromB.begin(), vecFromB.end());
  if (b->accepting) a->accepting = true;
  return a;
}

NfaState* PatternParser::star(NfaState* a) {
  a = freshStartIfReentered(a);
  std::vector<std::pair<NfaState*, NfaTransition>> vecIntoAccepting = transitionsIntoAccepting(a);
  chargeGrowth(vecIntoAccepting.size());
  for (const auto& pair : vecIntoAccepting) {
    pair.first->transitions.push_back(NfaTransition{pair.second.set, a});
  }
  a->accepting = true;
  return a;
}

NfaState* PatternParser::plus(NfaState* a) {
  NfaState* pRepeat = instantiate(a);
  return concatenate(a, star(pRepeat));
}

NfaState* PatternParser::optional(NfaState* a) {
  a = freshStartIfReentered(a);
  a->accepting = true;
  return a;
}

NfaState* PatternParser::ignoreCase(NfaState* a) {
  for (NfaState* pState : walkFrom(a)) {
    for (NfaTransition& transition : pState->transitions) {
      for (unsigned nPos = 'A'; nPos <= 'Z'; ++nPos) {
        if (transition.set.test(nPos)) transition.set.set(toLowerAscii(nPos));
      }
    }
  }
  return a;
}

// Copies each reachable state once, in the order of the walk, then points
// every copied transition at the copy of its old target. Copies keep their
// originals' ids until instantiate renumbers them, and they are not yet owned
// by anyone: only instantiate may call this.
NfaState* PatternParser::copyFragment(NfaState* a) {
  const std::vector<NfaState*>& vecOriginals = walkFrom(a);
  size_t nTransitions = 0;
  for (NfaState* pOriginal : vecOriginals) nTransitions += pOriginal->transitions.size();
  chargeGrowth(vecOriginals.size() + nTransitions);
  std::vector<NfaState*> vecCopies;
  vecCopies.reserve(vecOriginals.size());
  if (copyOfId.size() < static_cast<size_t>(nextFreeStateId)) copyOfId.resize(nextFreeStateId);
  for (NfaState* pOriginal : vecOriginals) {
    NfaState* pCopy = new NfaState(*pOriginal);
    copyOfId[pOriginal->id] = pCopy;
    vecCopies.push_back(pCopy);
  }
  for (NfaState* pCopy : vecCopies) {
    for (NfaTransition& transition : pCopy->transitions) {
      transition.target = copyOfId[transition.target->id];
    }
  }
  return vecCopies.front();
}

// The copies are numbered in the order of their addresses: the walk's result
// is a set keyed by identity, and that is the order in which it is iterated.
NfaState* PatternParser::instantiate(NfaState* a) {
  NfaState* pCopy = copyFragment(a);
  std::vector<NfaState*> vecCopies = walkFrom(pCopy);
  std::sort(vecCopies.begin(), vecCopies.end(), std::less<NfaState*>());
  for (NfaState* pState : vecCopies) {
    pState->id = nextStateId();
    allStates.push_back(pState);
  }
  return pCopy;
}

// a itself when no transition of the fragment leads into a; otherwise a new
// start state with a's flag, tag and a copy of its transitions. The old start
// stays where the loops lead, unchanged, so the operator about to change the
// start affects only the beginning of a word, never the middle.
NfaState* PatternParser::freshStartIfReentered(NfaState* a) {
  bool bReentered = false;
  for (NfaState* pState : walkFrom(a)) {
    for (const NfaTransition& transition : pState->transitions) {
      if (transition.target == a) bReentered = true;
    }
    if (bReentered) break;
  }
  if (!bReentered) return a;
  chargeGrowth(a->transitions.size());
  NfaState* pFresh = newState(nextStateId(), a->accepting);
  pFresh->tag = a->tag;
  pFresh->transitions = a->transitions;
  return pFresh;
}
