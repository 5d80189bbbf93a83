// Direct layout of a run of single-byte sets; see set_sequence.h.
//
// A chain needs no subset construction: each set token becomes one NFA state
// with a single transition, so every deterministic state is one position of
// the chain. An empty set (such as "[]", or "\0" once byte 0 is removed)
// leads nowhere: the chain ends at the table before it, which then has no
// live entry, and no accepting table is ever reached.
#include "automaton/set_sequence.h"

#include <algorithm>

#include "automaton/dfa_table.h"
#include "automaton/state_table.h"
#include "pattern/mora_exception.h"
#include "pattern/pattern_lexer.h"

bool readSetSequence(const std::string& text, std::vector<CharSet>& vecSets) {
  vecSets.clear();
  vecSets.reserve(text.size());  // a set token is at least one byte
  PatternLexer lexer;
  lexer.setText(text.c_str());
  try {
    while (lexer.next() == TokSet) {
      // The chain has one table per set and one more; past the bound the
      // general road reports "pattern too complex" as it always has.
      if (vecSets.size() + 1 >= kMaxDfaStates) return false;
      CharSet set = lexer.tokenSet();
      set.clear(0);
      vecSets.push_back(set);
    }
  } catch (const MORA_Exception&) {
    return false;  // the general road reports the error
  }
  return lexer.token() == TokEnd && !vecSets.empty();
}

namespace {

// The number of sets a walk can pass: up to the first empty one.
size_t liveLength(const std::vector<CharSet>& vecSets) {
  size_t nLive = 0;
  while (nLive < vecSets.size() && vecSets[nLive].any()) ++nLive;
  return nLive;
}

// The table starts with every entry at deadTable.
void fillChainTable(StateTable* pTable, const CharSet& setNext, StateTable* pNext) {
  setNext.forEachMember([pTable, pNext](unsigned nByte) { pTable->entries[nByte] = pNext; });
  pTable->entries[0] = endTable;
}

}  // namespace

StateTable* buildSetSequenceTables(const std::vector<CharSet>& vecSets) {
  size_t nLive = liveLength(vecSets);
  bool bAccepts = nLive == vecSets.size();
  std::vector<StateTable*> vecTables;
  vecTables.reserve(nLive + 2);
  try {
    for (size_t i = 0; i <= nLive; ++i) vecTables.push_back(new StateTable(kNoTag, false, deadTable));
    if (bAccepts) vecTables.push_back(new StateTable(kNoTag, true));
  } catch (...) {
    for (StateTable* pTable : vecTables) delete pTable;
    throw;
  }
  for (size_t i = 0; i < nLive; ++i) fillChainTable(vecTables[i], vecSets[i], vecTables[i + 1]);
  StateTable* pLast = vecTables[nLive];
  if (bAccepts) {
    StateTable* pStop = vecTables.back();
    pStop->accepting = true;
    pLast->accepting = true;
    for (StateTable*& pEntry : pLast->entries) pEntry = pStop;
  } else {
    fillChainTable(pLast, CharSet(), nullptr);
  }
  return vecTables.front();
}

// In a chain of two sets or more the first table is not accepting, and from
// it only the second set (and the terminator) leads anywhere but deadTable.
static void recordChainFollowers(const std::vector<CharSet>& vecSets, TableSummary& summary) {
  CharSet setFollowers = vecSets[1];
  setFollowers.set(0);
  vecSets[0].forEachMember([&](unsigned nFirst) { summary.setFollowers(nFirst, setFollowers); });
}

void destroySetSequenceTables(StateTable* pStart, const std::vector<CharSet>& vecSets) {
  StateTable* pTable = pStart;
  size_t nLive = liveLength(vecSets);
  for (size_t i = 0; i < nLive; ++i) {
    StateTable* pNext = pTable->entries[vecSets[i].lowestMember()];
    delete pTable;
    pTable = pNext;
  }
  if (pTable->accepting) delete pTable->entries[0];  // its accepting stop table
  delete pTable;
}

// The sets an attempt at pText passes. No set holds the byte 0, and an
// empty set stops every walk, as the table before it leads nowhere.
static size_t setsPassed(const std::vector<CharSet>& vecSets, const char* pText) {
  const unsigned char* pByte = reinterpret_cast<const unsigned char*>(pText);
  size_t nPassed = 0;
  while (nPassed < vecSets.size() && vecSets[nPassed].test(pByte[nPassed])) ++nPassed;
  return nPassed;
}

bool matchSetSequence(const std::vector<CharSet>& vecSets, const char* pAttempt,
                      const char** ppEnd) {
  size_t nPassed = setsPassed(vecSets, pAttempt);
  *ppEnd = pAttempt + nPassed;
  return nPassed == vecSets.size();
}

// The search the scanner makes without a summary: pass over the bytes whose
// start entry is deadTable (those not in the first set, other than 0), make
// an attempt, and after a failed one go on one byte after its start, unless
// it stopped on the end.
bool findInSetSequence(const std::vector<CharSet>& vecSets, char eos, const char** ppAttempt,
                       const char** ppEnd) {
  const CharSet& setFirst = vecSets.front();
  const char* pAttempt = *ppAttempt;
  for (;; ++pAttempt) {
    while (*pAttempt != '\0' && !setFirst.test(static_cast<unsigned char>(*pAttempt))) ++pAttempt;
    bool bMatched = matchSetSequence(vecSets, pAttempt, ppEnd);
    if (bMatched || **ppEnd == eos || **ppEnd == '\0') {
      *ppAttempt = pAttempt;
      return bMatched;
    }
  }
}

// Only one byte set leads on from each table, so a walk that matches passes
// every set once: the bytes of the sets that hold a single byte are needed.
// A chain cut by an empty set matches nothing, and so "needs" every byte.
CharSet requiredBytesOfSetSequence(const std::vector<CharSet>& vecSets) {
  if (liveLength(vecSets) < vecSets.size()) return CharSet().complemented();
  CharSet setRequired;
  for (const CharSet& set : vecSets) {
    if (set.count() == 1) setRequired.uniteWith(set);
  }
  return setRequired;
}

TableSummary summariseSetSequence(const std::vector<CharSet>& vecSets, char eos) {
  TableSummary summary;
  summary.startBytes = vecSets.front();  // byte 0 was taken out of every set
  summary.prepareSkip(false);
  if (vecSets.size() > 1 && eos == '\0') recordChainFollowers(vecSets, summary);
  summary.prepareStartFinder();
  // The tables after the start and before the accepting one (or the dead
  // end) are the ones a walk can consume bytes in without matching.
  summary.nLongestFailingWalk = static_cast<int>(std::min(liveLength(vecSets), vecSets.size() - 1));
  if (liveLength(vecSets) == vecSets.size()) summary.setChain(vecSets);
  summary.requiredBytes = requiredBytesOfSetSequence(vecSets);
  return summary;
}
