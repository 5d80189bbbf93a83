// TableBuilder: lays a DfaTable out as a graph of linked StateTables.
//
// Each deterministic state becomes one 256-entry table, so that the scanner
// can index by the byte itself; the input classes are spread back over their
// bytes here and are not needed at run time. Bytes without a transition lead
// to deadTable, except that the excluded byte (the end of every text) leads
// to endTable, and in an accepting state every such byte leads to the
// state's own accepting stop table instead: a walk then ends with a match.
// The end of the text therefore always stops a walk, and the scanner never
// has to test for it.
//
// A set is recorded in mapStateSetDFAState before its table is filled, which
// is what closes the cycles of the automaton. Tables are filled from a work
// list rather than by recursion, because a chain of new states can be as long
// as the automaton is large.
#ifndef MORVANE_AUTOMATON_TABLE_BUILDER_H_
#define MORVANE_AUTOMATON_TABLE_BUILDER_H_

#include <map>

#include "automaton/dfa_table.h"
#include "automaton/nfa_state_set.h"
#include "automaton/state_table.h"

class TableBuilder {
 public:
  TableBuilder(const DfaTable& dfa, unsigned char excludedByte);

  // The start table of a new graph, owned by the caller; null when the start
  // set is not a state of dfa (never the case for a constructed DfaTable).
  // Should an allocation fail part-way, the tables made so far are freed.
  StateTable* build();

  // The table of set, built together with everything reachable from it
  // that mapStateSetDFAState does not yet hold.
  StateTable* buildTable(const NfaStateSet& set,
                         std::map<NfaStateSet, StateTable*>& mapStateSetDFAState);

  const DfaTable& dfa;
  const unsigned char excludedByte;

  // The tables the last build made, accepting stop tables included.
  size_t tablesMade() const { return nTablesMade_; }

 private:
  size_t nTablesMade_ = 0;
  void fillTable(const NfaStateSet& set, StateTable* pTable,
                 std::map<NfaStateSet, StateTable*>& mapStateSetDFAState,
                 std::vector<const NfaStateSet*>& vecUnfilled);
  void finishTable(const NfaStateSet& set, StateTable* pTable);
};

#endif  // MORVANE_AUTOMATON_TABLE_BUILDER_H_
