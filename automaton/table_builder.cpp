// Layout of a DfaTable as run-time tables; see table_builder.h.
#include "automaton/table_builder.h"

#include <set>
#include <vector>

#include "pattern/compile_interrupt.h"

TableBuilder::TableBuilder(const DfaTable& dfa, unsigned char excludedByte)
    : dfa(dfa), excludedByte(excludedByte) {}

StateTable* TableBuilder::build() {
  NfaStateSet startStateSet(dfa.nfaStart);
  if (dfa.states.count(startStateSet) == 0) return nullptr;
  std::map<NfaStateSet, StateTable*> mapStateSetDFAState;
  try {
    return buildTable(startStateSet, mapStateSetDFAState);
  } catch (...) {
    // Half-built tables may still have empty entries; collectTables skips
    // those, and every table made so far is a value of the map.
    std::set<StateTable*> setStates;
    for (const auto& entry : mapStateSetDFAState) collectTables(entry.second, setStates);
    deleteTables(setStates);
    throw;
  }
}

StateTable* TableBuilder::buildTable(const NfaStateSet& set,
                                     std::map<NfaStateSet, StateTable*>& mapStateSetDFAState) {
  auto itInserted = mapStateSetDFAState.emplace(set, nullptr);
  if (!itInserted.second) return itInserted.first->second;
  StateTable* pTable = new StateTable(kNoTag, false);
  ++nTablesMade_;
  itInserted.first->second = pTable;

  // Map keys are stable, so the work list can point at them.
  std::vector<const NfaStateSet*> vecUnfilled{&itInserted.first->first};
  while (!vecUnfilled.empty()) {
    pollCompileInterrupt();
    const NfaStateSet* pSet = vecUnfilled.back();
    vecUnfilled.pop_back();
    fillTable(*pSet, mapStateSetDFAState.at(*pSet), mapStateSetDFAState, vecUnfilled);
  }
  return pTable;
}

// Spreads each class's successor over the class's bytes, making (and
// queueing) the successor's table on first sight; then closes the gaps.
void TableBuilder::fillTable(const NfaStateSet& set, StateTable* pTable,
                             std::map<NfaStateSet, StateTable*>& mapStateSetDFAState,
                             std::vector<const NfaStateSet*>& vecUnfilled) {
  auto itState = dfa.states.find(set);
  if (itState == dfa.states.end()) return;
  const TransVector& vecTrans = itState->second;
  for (size_t i = 0; i < vecTrans.size(); ++i) {
    if (vecTrans[i].empty()) continue;
    auto itTarget = mapStateSetDFAState.emplace(vecTrans[i], nullptr);
    if (itTarget.second) {
      itTarget.first->second = new StateTable(kNoTag, false);
      ++nTablesMade_;
      vecUnfilled.push_back(&itTarget.first->first);
    }
    for (unsigned nByte = 0; nByte < 256; ++nByte) {
      if (dfa.classes[i].test(nByte)) pTable->entries[nByte] = itTarget.first->second;
    }
  }
  finishTable(set, pTable);
}

void TableBuilder::finishTable(const NfaStateSet& set, StateTable* pTable) {
  if (set.hasAccepting()) {
    int nTag = dfa.chooseTag(set);
    pTable->accepting = true;
    pTable->tag = nTag;
    StateTable* pStopTable = new StateTable(nTag, true);
    ++nTablesMade_;
    pStopTable->accepting = true;
    for (StateTable*& pEntry : pTable->entries) {
      if (pEntry == nullptr) pEntry = pStopTable;
    }
  } else {
    for (StateTable*& pEntry : pTable->entries) {
      if (pEntry == nullptr) pEntry = deadTable;
    }
    pTable->entries[excludedByte] = endTable;
  }
}
