// StateTable: one deterministic state as the scanner walks it.
//
// A table has one entry per byte value, so a walk step is a single indexed
// read followed by two flag tests: no class lookup, no allocation. Walks end
// by entering a table with stop set, never by testing for the end of the
// text; the table builder guarantees that the end-of-text byte always leads
// into a stop table.
//
// Two tables are shared by every graph in the process: deadTable, where a
// walk fails, and endTable, which loops to itself on every byte and serves
// as the start table of a pattern that never compiled. Both are constant
// objects made during static initialisation (deadTable first) and so exist
// before any code runs that could ask for them; they are never deleted.
//
// A graph of tables has cycles and shared targets, so no table owns another;
// the holder of the start table owns the graph and frees it with
// destroyTables.
#ifndef MORVANE_AUTOMATON_STATE_TABLE_H_
#define MORVANE_AUTOMATON_STATE_TABLE_H_

#include <set>

struct StateTable {
  // All 256 entries start empty, accepting false.
  constexpr StateTable(int nTag, bool bStop) : entries{}, tag(nTag), stop(bStop), accepting(false) {}
  // Every entry leads to pEvery: for builders that would otherwise write
  // each entry twice, once empty and once for real.
  StateTable(int nTag, bool bStop, StateTable* pEvery) : tag(nTag), stop(bStop), accepting(false) {
    for (StateTable*& pEntry : entries) pEntry = pEvery;
  }

  StateTable(const StateTable&) = delete;
  StateTable& operator=(const StateTable&) = delete;

  StateTable* entries[256];
  int tag;         // -2 none (and deadTable), -1 endTable, else the chosen tag
  bool stop;       // a walk that enters this table ends here
  bool accepting;  // the text read so far matches
};

extern StateTable* const deadTable;
extern StateTable* const endTable;

// Adds to setStates every table reachable from pStart, shared tables
// included. Empty entries (in stop tables) are skipped.
void collectTables(StateTable* pStart, std::set<StateTable*>& setStates);

// Deletes every table reachable from pStart except deadTable and endTable.
void destroyTables(StateTable* pStart);

// Deletes every table of setTables except deadTable and endTable.
void deleteTables(const std::set<StateTable*>& setTables);

#endif  // MORVANE_AUTOMATON_STATE_TABLE_H_
