// Direct layout of a run of single-byte sets; see set_sequence.h.
//
// A chain needs no subset construction: each set token becomes one NFA state
// with a single transition, a group only joins the chains inside it, and \i
// only widens sets, so every deterministic state is one position of the
// chain. An empty set (such as "[]", or "\0" once byte 0 is removed)
// leads nowhere: the chain ends at the table before it, which then has no
// live entry, and no accepting table is ever reached.
#include "automaton/set_sequence.h"

#include "automaton/dfa_table.h"
#include "automaton/state_table.h"
#include "pattern/ascii_case.h"
#include "pattern/mora_exception.h"
#include "pattern/pattern_lexer.h"
#include "pattern/pattern_parser.h"

namespace {

// Reads set tokens and groups of them, each maybe followed by \i, from the
// current token up to one that begins neither, appending their sets; false
// where anything else stands first, or a group holds anything else, or the
// groups nest deeper than the parser allows (it reports that). \i adds the
// lower-case letters to every set of its element, as the parser adds them to
// every transition of the element's fragment.
bool readSetRun(PatternLexer& lexer, std::vector<CharSet>& vecSets, int nDepth) {
  do {
    size_t nElementStart = vecSets.size();
    if (lexer.token() == TokSet) {
      // The chain has one table per set and one more; past the bound the
      // general road reports "pattern too complex" as it always has.
      if (vecSets.size() + 1 >= kMaxDfaStates) return false;
      CharSet set = lexer.tokenSet();
      set.clear(0);
      vecSets.push_back(set);
    } else if (lexer.token() != TokOpen || nDepth == PatternParser::kMaxGroupDepth) {
      return false;
    } else {
      lexer.next();
      if (!readSetRun(lexer, vecSets, nDepth + 1) || lexer.token() != TokClose) return false;
    }
    if (lexer.next() == TokIgnoreCase) {
      for (size_t i = nElementStart; i < vecSets.size(); ++i) {
        for (unsigned nByte = 'A'; nByte <= 'Z'; ++nByte) {
          if (vecSets[i].test(nByte)) vecSets[i].set(toLowerAscii(nByte));
        }
      }
      lexer.next();
    }
  } while ((lexer.token() & (TokSet | TokOpen)) != 0);
  return true;
}

// The table starts with every entry at deadTable.
void fillChainTable(StateTable* pTable, const CharSet& setNext, StateTable* pNext) {
  setNext.forEachMember([pTable, pNext](unsigned nByte) { pTable->entries[nByte] = pNext; });
  pTable->entries[0] = endTable;
}

}  // namespace

bool readSetSequence(const std::string& text, std::vector<CharSet>& vecSets) {
  vecSets.clear();
  vecSets.reserve(text.size());  // a set token is at least one byte
  PatternLexer lexer;
  lexer.setText(text.c_str());
  try {
    lexer.next();
    return readSetRun(lexer, vecSets, 0) && lexer.token() == TokEnd;
  } catch (const MORA_Exception&) {
    return false;  // the general road reports the error
  }
}

size_t liveLength(const std::vector<CharSet>& vecSets) {
  size_t nLive = 0;
  while (nLive < vecSets.size() && vecSets[nLive].any()) ++nLive;
  return nLive;
}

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

// The scanner's plain search: pass over the bytes whose start entry is
// deadTable (those not in the first set, other than 0), make an attempt,
// and after a failed one go on one byte after its start, unless it stopped
// on the end.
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
