// State tables: the shared tables, the shapes the builder lays out, and
// deleting a graph exactly once.
#include "automaton/table_builder.h"

#include <gtest/gtest.h>

#include <set>

#include "allocation_counter.h"
#include "automaton/dfa_table.h"
#include "automaton/state_table.h"
#include "hand_nfa.h"

namespace {

StateTable* buildTables(const NfaState* pStart, unsigned char nExcluded = 0) {
  DfaTable dfa(pStart);
  return TableBuilder(dfa, nExcluded).build();
}

size_t countOwnTables(StateTable* pStart) {
  std::set<StateTable*> setStates;
  collectTables(pStart, setStates);
  setStates.erase(deadTable);
  setStates.erase(endTable);
  return setStates.size();
}

// The dead table has no entries; the end table loops to itself on every byte.
TEST(SharedTables, DeadAndEndTablesStopWithoutMatch) {
  const struct {
    StateTable* table;
    int tag;
    StateTable* entry;
  } rows[] = {{deadTable, -2, nullptr}, {endTable, -1, endTable}};
  for (const auto& row : rows) {
    EXPECT_EQ(row.table->tag, row.tag);
    EXPECT_TRUE(row.table->stop);
    EXPECT_FALSE(row.table->accepting);
    for (StateTable* pEntry : row.table->entries) EXPECT_EQ(pEntry, row.entry) << row.tag;
  }
}

TEST(TableShapes, SingleByteStartTableLeadsToAcceptingTableEndTableAndDeadTable) {
  HandNfa nfa;
  StateTable* pStart = buildTables(nfa.words({"a"}));
  ASSERT_NE(pStart, nullptr);
  EXPECT_FALSE(pStart->stop);
  EXPECT_FALSE(pStart->accepting);
  EXPECT_EQ(pStart->tag, -2);
  EXPECT_EQ(pStart->entries[0], endTable);
  for (unsigned nByte = 1; nByte < 256; ++nByte) {
    if (nByte != 'a') {
      EXPECT_EQ(pStart->entries[nByte], deadTable) << nByte;
    }
  }

  StateTable* pAccept = pStart->entries[unsigned('a')];
  EXPECT_FALSE(pAccept->stop);
  EXPECT_TRUE(pAccept->accepting);
  EXPECT_EQ(pAccept->tag, -2);
  StateTable* pStop = pAccept->entries[0];
  for (StateTable* pEntry : pAccept->entries) EXPECT_EQ(pEntry, pStop);
  EXPECT_TRUE(pStop->stop);
  EXPECT_TRUE(pStop->accepting);
  EXPECT_EQ(pStop->tag, -2);
  for (StateTable* pEntry : pStop->entries) EXPECT_EQ(pEntry, nullptr);

  EXPECT_EQ(countOwnTables(pStart), 3u);
  destroyTables(pStart);
}

TEST(TableShapes, RepetitionTableRefersToItself) {
  HandNfa nfa;
  NfaState* pStart = nfa.state();
  NfaState* pLoop = nfa.state(true);
  HandNfa::edge(pStart, "a", pLoop);
  HandNfa::edge(pLoop, "a", pLoop);
  StateTable* pTable = buildTables(pStart);
  StateTable* pAccept = pTable->entries[unsigned('a')];
  EXPECT_EQ(pAccept->entries[unsigned('a')], pAccept);
  EXPECT_EQ(countOwnTables(pTable), 3u);
  destroyTables(pTable);
}

TEST(TableShapes, AcceptingStartLeadsUntransitionedBytesIncludingTheEndToItsStopTable) {
  HandNfa nfa;
  StateTable* pStart = buildTables(nfa.words({"ab", ""}));
  EXPECT_TRUE(pStart->accepting);
  StateTable* pStop = pStart->entries[0];
  EXPECT_TRUE(pStop->stop);
  EXPECT_TRUE(pStop->accepting);
  for (unsigned nByte = 0; nByte < 256; ++nByte) {
    if (nByte != 'a') {
      EXPECT_EQ(pStart->entries[nByte], pStop) << nByte;
    }
  }
  EXPECT_FALSE(pStart->entries[unsigned('a')]->stop);
  destroyTables(pStart);
}

TEST(TableShapes, NonAcceptingTablesSendTheExcludedByteToEndTable) {
  HandNfa nfa;
  StateTable* pTable = buildTables(nfa.words({"xy"}), 'q');
  EXPECT_EQ(pTable->entries[unsigned('q')], endTable);
  EXPECT_EQ(pTable->entries[0], deadTable);
  EXPECT_EQ(pTable->entries[unsigned('x')]->entries[unsigned('q')], endTable);
  destroyTables(pTable);
}

TEST(TableShapes, TwoAcceptingTablesHaveTwoStopTablesEvenWithEqualTags) {
  HandNfa nfa;
  StateTable* pTable = buildTables(nfa.words({"a", "ab"}, 4));
  StateTable* pA = pTable->entries[unsigned('a')];
  StateTable* pB = pA->entries[unsigned('b')];
  EXPECT_EQ(pA->tag, 4);
  EXPECT_EQ(pB->tag, 4);
  EXPECT_TRUE(pA->entries[0]->stop);
  EXPECT_TRUE(pB->entries[0]->stop);
  EXPECT_NE(pA->entries[0], pB->entries[0]);
  EXPECT_EQ(pA->entries[0]->tag, 4);
  destroyTables(pTable);
}

// The counts of deterministic states per tagged accepting state decide the
// tag an accepting table carries: that of its rarest tagged member.
TEST(TableShapes, AcceptingTablesCarryTheTagOfTheRarestTaggedMember) {
  HandNfa nfa;
  NfaState* pStart = nfa.state();
  NfaState* pLoop = nfa.state(true, 7);
  NfaState* pOnce = nfa.state(true, 3);
  NfaState* pUntagged = nfa.state(true);
  HandNfa::edge(pStart, "ab", pLoop);
  HandNfa::edge(pLoop, "a", pLoop);
  HandNfa::edge(pStart, "a", pOnce);
  HandNfa::edge(pStart, "c", pUntagged);
  DfaTable dfa(pStart);
  // {loop, once} on a, {loop} on b and after it: 7 in two states, 3 in one.
  EXPECT_EQ(dfa.acceptCounts.at(pLoop), 2);
  EXPECT_EQ(dfa.acceptCounts.at(pOnce), 1);
  EXPECT_EQ(dfa.acceptCounts.count(pUntagged), 0u);

  StateTable* pTable = TableBuilder(dfa, 0).build();
  EXPECT_EQ(pTable->entries[unsigned('a')]->tag, 3);
  EXPECT_EQ(pTable->entries[unsigned('b')]->tag, 7);
  EXPECT_EQ(pTable->entries[unsigned('a')]->entries[unsigned('a')]->tag, 7);
  EXPECT_EQ(pTable->entries[unsigned('c')]->tag, kNoTag);
  destroyTables(pTable);
}

// Under a memory checker the counts stay still and the checker itself
// reports what was not freed or freed twice.
TEST(DestroyTables, FreesEveryTableOnceThroughCyclesAndSharedTargets) {
  bool bCounted = allocationsAreCounted();
  HandNfa nfa;
  NfaState* pStart = nfa.state(true);
  NfaState* pOther = nfa.state(true);
  HandNfa::edge(pStart, "ab", pStart);  // cycle on the start table
  HandNfa::edge(pStart, "c", pOther);
  HandNfa::edge(pOther, "ab", pStart);   // back edge into the start
  HandNfa::edge(pOther, "c", pOther);
  long nBefore = liveAllocations();
  StateTable* pTable = buildTables(pStart);
  EXPECT_EQ(countOwnTables(pTable), 4u);  // two state tables, two stop tables
  if (bCounted) {
    EXPECT_GT(liveAllocations(), nBefore);
  }
  destroyTables(pTable);
  if (bCounted) {
    EXPECT_EQ(liveAllocations(), nBefore);
  }
}

TEST(DestroyTables, LeavesTheSharedTablesAlone) {
  bool bCounted = allocationsAreCounted();
  long nBefore = liveAllocations();
  destroyTables(endTable);
  destroyTables(deadTable);
  if (bCounted) {
    EXPECT_EQ(liveAllocations(), nBefore);
  }
  EXPECT_EQ(endTable->entries[255], endTable);
  EXPECT_TRUE(deadTable->stop);
}

}  // namespace
