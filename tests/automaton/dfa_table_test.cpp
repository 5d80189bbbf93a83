// Subset construction: input classes, deterministic states, the tag rule and
// the bound on the automaton's size.
#include "automaton/dfa_table.h"

#include <gtest/gtest.h>

#include <algorithm>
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

using Words = std::vector<std::string>;

// The words that the DfaTable itself accepts, walked class by class.
Words dfaAccepted(const DfaTable& dfa, const Words& vecWords) {
  Words vecAccepted;
  for (const std::string& strWord : vecWords) {
    NfaStateSet curStateSet(dfa.nfaStart);
    for (char ch : strWord) {
      size_t nClass = 0;
      while (nClass < dfa.classes.size() &&
             !dfa.classes[nClass].test(static_cast<unsigned char>(ch))) {
        ++nClass;
      }
      curStateSet = nClass == dfa.classes.size() ? NfaStateSet() : dfa.states.at(curStateSet)[nClass];
      if (curStateSet.empty()) break;
    }
    if (curStateSet.hasAccepting()) vecAccepted.push_back(strWord);
  }
  return vecAccepted;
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

  Words vecClasses;
  for (const CharSet& setClass : dfa.classes) vecClasses.push_back(bytesOf(setClass));
  EXPECT_EQ(vecClasses, (Words{"nopqrstuvwxyz", "hijklm", "abcdefg", "2", "1"}));
  EXPECT_EQ(dfaAccepted(dfa, {"a1", "a2", "h1", "h2", "z1", "z2"}), (Words{"a1", "h1", "h2", "z2"}));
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

TEST(DfaStates, StartWithoutTransitionsGivesOneStateAndNoClasses) {
  HandNfa nfa;
  NfaState* pStart = nfa.state(true);
  DfaTable dfa(pStart);

  EXPECT_TRUE(dfa.classes.empty());
  ASSERT_EQ(dfa.states.size(), 1u);
  EXPECT_TRUE(dfa.states.at(NfaStateSet(pStart)).empty());
}

TEST(DfaStates, SubsetConstructionMergesNondeterministicChoices) {
  HandNfa nfa;
  NfaState* pStart = lastButN(nfa, 3);
  DfaTable dfa(pStart);
  EXPECT_EQ(dfa.states.size(), 16u);
  EXPECT_EQ(dfaAccepted(dfa, {"bbabaa", "abbb", "bbbb", "abb"}), (Words{"bbabaa", "abbb"}));
}

// The automaton of lastButN(3) has exactly 16 states.
TEST(DfaBound, StateAndSetMemberBudgetsStopTheConstructionOnlyWhenExceeded) {
  const struct {
    size_t states;
    size_t members;
    bool throws;
  } rows[] = {{16, kMaxDfaSetMembers, false}, {15, kMaxDfaSetMembers, true}, {kMaxDfaStates, 10, true}};
  for (const auto& row : rows) {
    HandNfa nfa;
    NfaState* pStart = lastButN(nfa, 3);
    bool bThrown = false;
    try {
      DfaTable dfa(pStart, row.states, row.members);
    } catch (const DfaTooComplex&) {
      bThrown = true;
    }
    EXPECT_EQ(bThrown, row.throws) << row.states << " states, " << row.members << " members";
  }
}

TEST(DfaBound, ExponentialAutomatonStopsAtTheDefaultBound) {
  HandNfa nfa;
  NfaState* pStart = lastButN(nfa, 20);  // millions of states unbounded
  EXPECT_THROW(DfaTable{pStart}, DfaTooComplex);
}

// chooseTag over a set of two accepting members, with counts set by hand so
// that each rule is pinned on its own.
TEST(DfaChooseTag, PicksTheTagOfTheRarestTaggedMember) {
  const struct {
    const char* rule;
    int countFirst, countSecond;
    bool firstTagged, secondTagged;
    int tag;  // 11: the first member's in set order, 22: the second's
  } rows[] = {
      {"fewer states wins (first)", 1, 4, true, true, 11},
      {"fewer states wins (second)", 4, 1, true, true, 22},
      {"equal counts: first in set order", 2, 2, true, true, 11},
      {"untagged members take no part", 1, 5, false, true, 22},
      {"no tagged member", 1, 1, false, false, kNoTag},
  };
  for (const auto& row : rows) {
    HandNfa nfa;
    NfaState* pOne = nfa.state(true);
    NfaState* pTwo = nfa.state(true);
    DfaTable dfa(nfa.state());
    // Set order is address order.
    NfaState* pFirst = std::min(pOne, pTwo, std::less<NfaState*>());
    NfaState* pSecond = pFirst == pOne ? pTwo : pOne;
    pFirst->tag = row.firstTagged ? 11 : kNoTag;
    pSecond->tag = row.secondTagged ? 22 : kNoTag;
    if (row.firstTagged) dfa.acceptCounts[pFirst] = row.countFirst;
    if (row.secondTagged) dfa.acceptCounts[pSecond] = row.countSecond;
    NfaStateSet setMembers(pOne);
    setMembers.insert(pTwo);
    EXPECT_EQ(dfa.chooseTag(setMembers), row.tag) << row.rule;
  }
}

}  // namespace
