// Subset construction: input classes, deterministic states, the tag rule and
// the bound on the automaton's size.
#include "automaton/dfa_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "hand_nfa.h"

namespace {

std::string bytesOf(const CharSet& setBytes) {
  std::string strBytes;
  for (unsigned nByte = 0; nByte < 256; ++nByte) {
    if (setBytes.test(nByte)) strBytes += static_cast<char>(nByte);
  }
  return strBytes;
}

// Walks the DfaTable itself over a word: true when it ends in an accepting set.
bool dfaAccepts(const DfaTable& dfa, const std::string& strText) {
  NfaStateSet curStateSet(dfa.nfaStart);
  for (char ch : strText) {
    size_t nClass = 0;
    while (nClass < dfa.classes.size() &&
           !dfa.classes[nClass].test(static_cast<unsigned char>(ch))) {
      ++nClass;
    }
    if (nClass == dfa.classes.size()) return false;
    curStateSet = dfa.states.at(curStateSet)[nClass];
    if (curStateSet.empty()) return false;
  }
  return curStateSet.hasAccepting();
}

// (a|b)*a(a|b){nCopies}: 2^(nCopies+1) deterministic states.
NfaState* lastButN(HandNfa& nfa, int nCopies) {
  NfaState* pStart = nfa.state();
  HandNfa::edge(pStart, "ab", pStart);
  NfaState* pCur = nfa.state(nCopies == 0);
  HandNfa::edge(pStart, "a", pCur);
  for (int i = 0; i < nCopies; ++i) {
    NfaState* pNext = nfa.state(i + 1 == nCopies);
    HandNfa::edge(pCur, "ab", pNext);
    pCur = pNext;
  }
  return pStart;
}

TEST(DfaClasses, OverlappingRangesSplitIntoDisjointClassesInCharSetOrder) {
  HandNfa nfa;
  NfaState* pStart = nfa.state();
  NfaState* pAm = nfa.state();
  NfaState* pHz = nfa.state();
  HandNfa::edge(pStart, charRange('a', 'm'), pAm);
  HandNfa::edge(pStart, charRange('h', 'z'), pHz);
  HandNfa::edge(pAm, "1", nfa.state(true));
  HandNfa::edge(pHz, "2", nfa.state(true));
  DfaTable dfa(pStart);

  std::vector<std::string> vecExpected = {"nopqrstuvwxyz", "hijklm", "abcdefg", "2", "1"};
  ASSERT_EQ(dfa.classes.size(), vecExpected.size());
  for (size_t i = 0; i < vecExpected.size(); ++i) EXPECT_EQ(bytesOf(dfa.classes[i]), vecExpected[i]);

  EXPECT_FALSE(dfaAccepts(dfa, "a2"));
  EXPECT_TRUE(dfaAccepts(dfa, "a1"));
  EXPECT_TRUE(dfaAccepts(dfa, "h1"));
  EXPECT_TRUE(dfaAccepts(dfa, "h2"));
  EXPECT_FALSE(dfaAccepts(dfa, "z1"));
}

TEST(DfaClasses, EmptyTransitionSetContributesNeitherClassNorTransition) {
  HandNfa nfa;
  NfaState* pStart = nfa.state();
  NfaState* pNever = nfa.state();
  HandNfa::edge(pStart, CharSet(), pNever);
  HandNfa::edge(pNever, "b", nfa.state(true));  // reachable only through the empty set
  HandNfa::edge(pStart, "a", nfa.state(true));
  DfaTable dfa(pStart);

  ASSERT_EQ(dfa.classes.size(), 1u);
  EXPECT_EQ(bytesOf(dfa.classes[0]), "a");
  for (const auto& entry : dfa.states) EXPECT_FALSE(entry.first.contains(pNever));
}

TEST(DfaStates, SingleByteHasStartAndAcceptingSet) {
  HandNfa nfa;
  NfaState* pStart = nfa.words({"a"});
  DfaTable dfa(pStart);

  ASSERT_EQ(dfa.classes.size(), 1u);
  EXPECT_EQ(bytesOf(dfa.classes[0]), "a");
  const TransVector& vecStart = dfa.states.at(NfaStateSet(pStart));
  ASSERT_EQ(vecStart.size(), 1u);
  EXPECT_EQ(vecStart[0], NfaStateSet(nfa.at(1)));
  const TransVector& vecEnd = dfa.states.at(NfaStateSet(nfa.at(1)));
  ASSERT_EQ(vecEnd.size(), 1u);
  EXPECT_TRUE(vecEnd[0].empty());
}

TEST(DfaStates, StartWithoutTransitionsGivesOneStateAndNoClasses) {
  HandNfa nfa;
  NfaState* pStart = nfa.state(true);
  DfaTable dfa(pStart);

  EXPECT_TRUE(dfa.classes.empty());
  ASSERT_EQ(dfa.states.size(), 1u);
  EXPECT_TRUE(dfa.states.at(NfaStateSet(pStart)).empty());
}

TEST(DfaStates, RepetitionEndsWithASetLeadingToItself) {
  HandNfa nfa;
  NfaState* pStart = nfa.state(true);
  HandNfa::edge(pStart, "a", pStart);
  HandNfa::edge(pStart, "b", nfa.state(true));
  DfaTable dfa(pStart);

  EXPECT_EQ(dfa.states.size(), 2u);
  const TransVector& vecStart = dfa.states.at(NfaStateSet(pStart));
  bool bSelfLoop = false;
  for (const NfaStateSet& target : vecStart) bSelfLoop = bSelfLoop || target == NfaStateSet(pStart);
  EXPECT_TRUE(bSelfLoop);
}

TEST(DfaStates, SubsetConstructionMergesNondeterministicChoices) {
  HandNfa nfa;
  NfaState* pStart = lastButN(nfa, 3);
  DfaTable dfa(pStart);
  EXPECT_EQ(dfa.states.size(), 16u);
  EXPECT_TRUE(dfaAccepts(dfa, "bbabaa"));
  EXPECT_TRUE(dfaAccepts(dfa, "abbb"));
  EXPECT_FALSE(dfaAccepts(dfa, "bbbb"));
  EXPECT_FALSE(dfaAccepts(dfa, "abb"));
}

TEST(DfaBound, AutomatonWithinTheBoundIsBuilt) {
  HandNfa nfa;
  NfaState* pStart = lastButN(nfa, 3);
  DfaTable dfa(pStart, 16);
  EXPECT_EQ(dfa.states.size(), 16u);
}

TEST(DfaBound, OneStateOverTheBoundThrows) {
  HandNfa nfa;
  NfaState* pStart = lastButN(nfa, 3);
  EXPECT_THROW(DfaTable(pStart, 15), DfaTooComplex);
}

TEST(DfaBound, ExponentialAutomatonStopsAtTheDefaultBound) {
  HandNfa nfa;
  NfaState* pStart = lastButN(nfa, 20);  // millions of states unbounded
  EXPECT_THROW(DfaTable{pStart}, DfaTooComplex);
}

TEST(DfaBound, SetMemberBudgetAlsoStopsTheConstruction) {
  HandNfa nfa;
  NfaState* pStart = lastButN(nfa, 3);
  EXPECT_THROW(DfaTable(pStart, kMaxDfaStates, 10), DfaTooComplex);
}

TEST(DfaAcceptCounts, CountsTheDeterministicStatesHoldingEachTaggedAcceptingState) {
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

  NfaStateSet setBoth(pLoop);
  setBoth.insert(pOnce);
  EXPECT_EQ(dfa.chooseTag(setBoth), 3);
  EXPECT_EQ(dfa.chooseTag(NfaStateSet(pLoop)), 7);
  EXPECT_EQ(dfa.chooseTag(NfaStateSet(pUntagged)), kNoTag);
}

// The counts are set by hand here so that each rule of chooseTag is pinned
// on its own.
struct ChooseTagCase {
  const char* strName;
  int nCountFirst, nCountSecond;
  bool bFirstTagged, bSecondTagged;
  int nWinner;  // 0: the first member's tag, 1: the second's, -1: none
};

// Parameters print as their names in failure reports.
void PrintTo(const ChooseTagCase& testCase, std::ostream* os) { *os << testCase.strName; }

class ChooseTagTest : public ::testing::TestWithParam<ChooseTagCase> {};

TEST_P(ChooseTagTest, PicksTheTagOfTheRarestMember) {
  const ChooseTagCase& testCase = GetParam();
  HandNfa nfa;
  NfaState* pStart = nfa.state();
  NfaState* pOne = nfa.state(true);
  NfaState* pTwo = nfa.state(true);
  DfaTable dfa(pStart);

  // Set order is address order; name the members by their place in it.
  bool bOneFirst = std::less<NfaState*>()(pOne, pTwo);
  NfaState* pFirst = bOneFirst ? pOne : pTwo;
  NfaState* pSecond = bOneFirst ? pTwo : pOne;
  pFirst->tag = testCase.bFirstTagged ? 11 : kNoTag;
  pSecond->tag = testCase.bSecondTagged ? 22 : kNoTag;
  NfaStateSet setMembers(pOne);
  setMembers.insert(pTwo);
  dfa.acceptCounts.clear();
  if (pFirst->tag != kNoTag) dfa.acceptCounts[pFirst] = testCase.nCountFirst;
  if (pSecond->tag != kNoTag) dfa.acceptCounts[pSecond] = testCase.nCountSecond;

  int nExpected = testCase.nWinner == 0 ? 11 : testCase.nWinner == 1 ? 22 : kNoTag;
  EXPECT_EQ(dfa.chooseTag(setMembers), nExpected);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ChooseTagTest,
    ::testing::Values(ChooseTagCase{"FewerStatesWinsFirst", 1, 4, true, true, 0},
                      ChooseTagCase{"FewerStatesWinsSecond", 4, 1, true, true, 1},
                      ChooseTagCase{"EqualCountsFirstInSetOrder", 2, 2, true, true, 0},
                      ChooseTagCase{"UntaggedMembersTakeNoPart", 1, 5, false, true, 1},
                      ChooseTagCase{"NoTaggedMemberGivesMinusTwo", 1, 1, false, false, -1}),
    [](const ::testing::TestParamInfo<ChooseTagCase>& info) {
      return std::string(info.param.strName);
    });

}  // namespace
