// TableScanner: a pattern object whose tables a test puts in place itself.
//
// Scanning needs nothing but a start table, so the scanner's tests run over
// tables built from hand-made automata; the object owns them afterwards and
// frees them as a compiled pattern would.
#ifndef MORVANE_TESTS_AUTOMATON_TABLE_SCANNER_H_
#define MORVANE_TESTS_AUTOMATON_TABLE_SCANNER_H_

#include "automaton/dfa_table.h"
#include "automaton/pattern.h"
#include "automaton/state_table.h"
#include "automaton/table_builder.h"

class TableScanner : public Pattern {
 public:
  TableScanner() : Pattern(0) {}

  void adoptTablesOf(const NfaState* pNfaStart) {
    DfaTable dfa(pNfaStart);
    StateTable* pNewStart = TableBuilder(dfa, 0).build();
    destroyTables(startTable);
    startTable = pNewStart;
  }

  StateTable* start() const { return startTable; }
  int tagCounter() const { return nextTag; }
};

#endif  // MORVANE_TESTS_AUTOMATON_TABLE_SCANNER_H_
