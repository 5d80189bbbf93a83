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

StateTable* buildTables(const NfaState* pStart) {
  DfaTable dfa(pStart);
  return TableBuilder(dfa, 0).build();
}

size_t countOwnTables(StateTable* pStart) {
  std::set<StateTable*> setStates;
  collectTables(pStart, setStates);
  setStates.erase(deadTable);
  setStates.erase(endTable);
  return setStates.size();
}

TEST(SharedTables, DeadTableStopsWithoutMatchAndHasNoEntries) {
  EXPECT_EQ(deadTable->tag, -2);
  EXPECT_TRUE(deadTable->stop);
  EXPECT_FALSE(deadTable->accepting);
  for (StateTable* pEntry : deadTable->entries) EXPECT_EQ(pEntry, nullptr);
}

TEST(SharedTables, EndTableStopsWithoutMatchAndLoopsToItselfOnEveryByte) {
  EXPECT_EQ(endTable->tag, -1);
  EXPECT_TRUE(endTable->stop);
  EXPECT_FALSE(endTable->accepting);
  for (StateTable* pEntry : endTable->entries) EXPECT_EQ(pEntry, endTable);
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
  NfaState* pStart = nfa.state();
  NfaState* pMid = nfa.state();
  HandNfa::edge(pStart, "x", pMid);
  HandNfa::edge(pMid, "y", nfa.state(true));
  DfaTable dfa(pStart);
  StateTable* pTable = TableBuilder(dfa, 'q').build();
  EXPECT_EQ(pTable->entries[unsigned('q')], endTable);
  EXPECT_EQ(pTable->entries[0], deadTable);
  EXPECT_EQ(pTable->entries[unsigned('x')]->entries[unsigned('q')], endTable);
  destroyTables(pTable);
}

TEST(TableShapes, TwoAcceptingTablesHaveTwoStopTablesEvenWithEqualTags) {
  HandNfa nfa;
  NfaState* pStart = nfa.state();
  NfaState* pFirst = nfa.state(true, 4);
  NfaState* pSecond = nfa.state(true, 4);
  HandNfa::edge(pStart, "a", pFirst);
  HandNfa::edge(pFirst, "b", pSecond);
  StateTable* pTable = buildTables(pStart);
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

TEST(TableShapes, AcceptingTablesCarryTheChosenTag) {
  HandNfa nfa;
  NfaState* pStart = nfa.state();
  NfaState* pLoop = nfa.state(true, 7);
  NfaState* pOnce = nfa.state(true, 3);
  HandNfa::edge(pStart, "ab", pLoop);
  HandNfa::edge(pLoop, "a", pLoop);
  HandNfa::edge(pStart, "a", pOnce);
  StateTable* pTable = buildTables(pStart);
  EXPECT_EQ(pTable->entries[unsigned('a')]->tag, 3);
  EXPECT_EQ(pTable->entries[unsigned('b')]->tag, 7);
  EXPECT_EQ(pTable->entries[unsigned('a')]->entries[unsigned('a')]->tag, 7);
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
