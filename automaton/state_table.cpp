// The shared tables and the deletion of a graph; see state_table.h.
#include "automaton/state_table.h"

#include <vector>

namespace {

// The end table refers to itself from every entry. Building it in a constant
// expression makes it part of constant initialisation, so a pattern object
// constructed by another file's static initialiser still finds it ready.
struct SelfLoopingTable : StateTable {
  constexpr SelfLoopingTable(int nTag) : StateTable(nTag, true) {
    for (StateTable*& pEntry : entries) pEntry = this;
  }
};

StateTable deadTableObject(-2, true);
SelfLoopingTable endTableObject(-1);

}  // namespace

StateTable* const deadTable = &deadTableObject;
StateTable* const endTable = &endTableObject;

// Explicit stack: a chain of tables is as long as the longest run of new
// deterministic states, far deeper than a thread stack should be asked for.
void collectTables(StateTable* pStart, std::set<StateTable*>& setStates) {
  std::vector<StateTable*> vecStack{pStart};
  while (!vecStack.empty()) {
    StateTable* pTable = vecStack.back();
    vecStack.pop_back();
    if (pTable == nullptr || !setStates.insert(pTable).second) continue;
    // Neighbouring bytes mostly share a target (deadTable above all), and a
    // target needs looking up only once per run of it.
    const StateTable* pPrevious = nullptr;
    for (StateTable* pEntry : pTable->entries) {
      if (pEntry == pPrevious) continue;
      pPrevious = pEntry;
      if (pEntry != nullptr && setStates.count(pEntry) == 0) vecStack.push_back(pEntry);
    }
  }
}

void destroyTables(StateTable* pStart) {
  // A pattern that never compiled, or holds no tables now, starts at endTable.
  if (pStart == endTable) return;
  std::set<StateTable*> setStates;
  collectTables(pStart, setStates);
  deleteTables(setStates);
}

void deleteTables(const std::set<StateTable*>& setTables) {
  for (StateTable* pTable : setTables) {
    if (pTable != deadTable && pTable != endTable) delete pTable;
  }
}
