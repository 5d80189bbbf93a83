// Subset construction over input classes; see dfa_table.h.
#include "automaton/dfa_table.h"

#include <algorithm>
#include <climits>
#include <set>
#include <utility>

#include "pattern/compile_interrupt.h"

DfaTable::DfaTable(const NfaState* pNfaStart, size_t nMaxStates, size_t nMaxSetMembers)
    : nfaStart(nullptr) {
  computeClasses(gatherCharSets(pNfaStart));
  nfaStart = pNfaStart;
  buildStates(nMaxStates, nMaxSetMembers);
  countAcceptStates();
}

// Every distinct non-empty transition set reachable from the start, in
// CharSet order. Empty sets never fire, so their targets are not followed.
// The walk keeps its own stack: NFA paths are as long as the pattern.
std::vector<CharSet> DfaTable::gatherCharSets(const NfaState* pNfaStart) {
  std::set<CharSet, CharSetLess> setCharSets;
  std::set<int> setVisitedStates;
  std::vector<const NfaState*> vecStack{pNfaStart};
  while (!vecStack.empty()) {
    const NfaState* pState = vecStack.back();
    vecStack.pop_back();
    if (!setVisitedStates.insert(pState->id).second) continue;
    for (const NfaTransition& transition : pState->transitions) {
      if (!transition.set.any()) continue;
      setCharSets.insert(transition.set);
      vecStack.push_back(transition.target);
    }
  }
  return std::vector<CharSet>(setCharSets.begin(), setCharSets.end());
}

// Two bytes share a class exactly when the same transition sets hold them.
// Each byte's membership pattern is its signature; bytes with equal
// signatures are collected together, and bytes in no set join no class.
void DfaTable::computeClasses(const std::vector<CharSet>& vecCharSets) {
  std::map<std::vector<bool>, CharSet> mapSignatureClass;
  for (unsigned nByte = 0; nByte < 256; ++nByte) {
    std::vector<bool> vecSignature(vecCharSets.size());
    bool bCovered = false;
    for (size_t i = 0; i < vecCharSets.size(); ++i) {
      vecSignature[i] = vecCharSets[i].test(nByte);
      bCovered = bCovered || vecSignature[i];
    }
    if (bCovered) mapSignatureClass[vecSignature].set(nByte);
  }
  std::set<CharSet, CharSetLess> setClasses;
  for (const auto& entry : mapSignatureClass) setClasses.insert(entry.second);
  classes.assign(setClasses.begin(), setClasses.end());
  for (const CharSet& setClass : classes) {
    unsigned nByte = 0;
    while (!setClass.test(nByte)) ++nByte;
    vecClassBytes_.push_back(nByte);
  }
}

// The moves of one NFA state: for each class, the targets its transitions
// reach on it. A class lies wholly inside or outside every transition set, so
// the class's lowest byte decides for all of it. NFA states often carry the
// same transition many times over (repetitions copy transitions), so the
// moves are worked out once per state, without repeats, and kept until the
// construction ends.
const std::vector<DfaTable::Move>& DfaTable::movesOf(const NfaState* pState) {
  auto itMoves = mapMoves_.find(pState);
  if (itMoves != mapMoves_.end()) return itMoves->second;
  std::vector<Move> vecMoves;
  for (const NfaTransition& transition : pState->transitions) {
    for (size_t i = 0; i < classes.size(); ++i) {
      if (transition.set.test(vecClassBytes_[i])) vecMoves.push_back(Move{i, transition.target});
    }
  }
  std::sort(vecMoves.begin(), vecMoves.end());
  vecMoves.erase(std::unique(vecMoves.begin(), vecMoves.end()), vecMoves.end());
  nMoves_ += vecMoves.size();
  return mapMoves_.emplace(pState, std::move(vecMoves)).first->second;
}

// The NFA states reached from curStateSet on each class.
TransVector DfaTable::successors(const NfaStateSet& curStateSet) {
  TransVector vecTrans(classes.size());
  for (const NfaState* pMember : curStateSet) {
    for (const Move& move : movesOf(pMember)) vecTrans[move.nClass].insert(move.pTarget);
  }
  return vecTrans;
}

// Every set reachable from the start set becomes a key of states. A pending
// set that is not yet a key is certain to become one, so states plus pending
// is a lower bound on the final count, which lets the bound trip before the
// blow-up rather than after it. The empty set, reached when a class leads
// nowhere, is not made a state: no table is ever built for it.
void DfaTable::buildStates(size_t nMaxStates, size_t nMaxSetMembers) {
  std::set<NfaStateSet> setPendingStateSets{NfaStateSet(nfaStart)};
  size_t nSetMembers = 0;
  while (!setPendingStateSets.empty()) {
    pollCompileInterrupt();
    NfaStateSet curStateSet = std::move(*setPendingStateSets.begin());
    setPendingStateSets.erase(setPendingStateSets.begin());
    if (states.count(curStateSet) != 0) continue;

    auto itState = states.emplace(std::move(curStateSet), TransVector()).first;
    itState->second = successors(itState->first);
    for (const NfaStateSet& target : itState->second) {
      nSetMembers += target.size();
      if (!target.empty() && states.count(target) == 0) setPendingStateSets.insert(target);
    }
    if (states.size() + setPendingStateSets.size() > nMaxStates ||
        nSetMembers + 2 * nMoves_ > nMaxSetMembers) {
      throw DfaTooComplex();
    }
  }
  mapMoves_.clear();
}

void DfaTable::countAcceptStates() {
  for (const auto& entry : states) {
    for (const NfaState* pMember : entry.first) {
      if (pMember->accepting && pMember->tag != kNoTag) ++acceptCounts[pMember];
    }
  }
}

int DfaTable::chooseTag(const NfaStateSet& set) const {
  int nBestCount = INT_MAX;
  int nTag = kNoTag;
  for (const NfaState* pMember : set) {
    auto itCount = acceptCounts.find(pMember);
    if (itCount != acceptCounts.end() && itCount->second < nBestCount) {
      nBestCount = itCount->second;
      nTag = pMember->tag;
    }
  }
  return nTag;
}
