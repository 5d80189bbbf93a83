// Tests of the fragment operations: the exact states, ids, flags and
// transition order each operator builds, the removal of the excluded byte,
// the copies that instantiate makes, and the languages the results accept.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "pattern/mora_exception.h"
#include "pattern/pattern_parser.h"
#include "tests/pattern/fragment_text.h"
#include "tests/support/nfa_simulation.h"

namespace {

using fragment_text::describe;
using nfa_simulation::acceptedWords;
using nfa_simulation::accepts;

CharSet setOf(const std::string& strMembers) {
  CharSet set;
  for (char c : strMembers) set.set(static_cast<unsigned char>(c));
  return set;
}

TEST(FragmentShape, SetFragmentIsTwoStatesWithConsecutiveIds) {
  PatternParser parser(0);
  parser.nextStateId();  // ids need not start at 0
  NfaState* pStart = parser.makeSetFragment(setOf("a"));
  EXPECT_EQ(describe(pStart), "1 {a}>2; 2*");
  EXPECT_EQ(pStart->tag, kNoTag);
  ASSERT_EQ(parser.ownedStates().size(), 2u);
  EXPECT_EQ(parser.ownedStates()[0], pStart);
}

TEST(FragmentShape, ExcludedByteIsRemovedFromEverySet) {
  PatternParser parserZero(0);
  EXPECT_EQ(describe(parserZero.parse("\\x00")), "0 {}>1; 1*");
  EXPECT_EQ(describe(parserZero.parse("[^a-c]")), "2 ^{\\x00abc}>3; 3*");
  PatternParser parserX('x');
  EXPECT_EQ(describe(parserX.parse("[w-z]")), "0 {wyz}>1; 1*");
}

TEST(FragmentShape, ConcatenationWithStarMatchesTheDesignedGraph) {
  PatternParser parser(0);
  NfaState* pStart = parser.parse("ab*");
  // The old end of a (1) is left non-accepting and without transitions.
  EXPECT_EQ(describe(pStart), "0 {a}>1 {a}>2; 1; 2* {b}>3 {b}>2; 3*");
}

TEST(FragmentShape, AlternationCopiesTheRightStartsTransitions) {
  PatternParser parser(0);
  NfaState* pStart = parser.parse("a|b");
  EXPECT_EQ(describe(pStart), "0 {a}>1 {b}>3; 1*; 3*");
  // The start of b is unreachable now but still owned.
  EXPECT_EQ(parser.ownedStates().size(), 4u);
  EXPECT_EQ(parser.ownedStates()[2]->id, 2);
}

TEST(FragmentShape, OptionalOnlyMakesTheStartAccepting) {
  PatternParser parser(0);
  EXPECT_EQ(describe(parser.parse("a?")), "0* {a}>1; 1*");
  // a? b? c: the accepting start of a? takes over the transitions of b?,
  // and those of c where both were accepting.
  EXPECT_EQ(describe(parser.parse("a?b?c")),
            "2 {a}>3 {a}>4 {b}>5 {a}>6 {b}>6 {c}>7; 3; 4 {b}>5 {b}>6; 5; 6 {c}>7; 7*");
}

TEST(FragmentShape, PlusConcatenatesTheOperandWithAStarredCopy) {
  PatternParser parser(0);
  NfaState* pStart = parser.parse("a+");
  ASSERT_EQ(parser.ownedStates().size(), 4u);
  NfaState* pCopyStart = parser.ownedStates()[2];
  NfaState* pCopyEnd = parser.ownedStates()[3];
  if (pCopyStart->transitions.empty()) std::swap(pCopyStart, pCopyEnd);
  // instantiate numbers the copies in the order of their addresses.
  EXPECT_EQ(pCopyStart->id < pCopyEnd->id, std::less<NfaState*>()(pCopyStart, pCopyEnd));
  std::string strS = std::to_string(pCopyStart->id);
  std::string strE = std::to_string(pCopyEnd->id);
  EXPECT_EQ(describe(pStart),
            "0 {a}>1 {a}>" + strS + "; 1; " + strS + "* {a}>" + strE + " {a}>" + strS + "; " +
                strE + "*");
}

TEST(FragmentShape, IgnoreCaseAddsLowercaseForUppercaseOnly) {
  struct Row {
    const char* pattern;
    const char* shape;
  };
  const Row rows[] = {
      {"A\\i", "0 {Aa}>1; 1*"},
      {"a\\i", "0 {a}>1; 1*"},
      {"[@-C\\[`]\\i", "0 {@ABC[`abc}>1; 1*"},  // neighbours of A-Z stay alone
      {"[^a]\\i", "0 ^{\\x00}>1; 1*"},
  };
  for (const Row& row : rows) {
    PatternParser parser(0);
    EXPECT_EQ(describe(parser.parse(row.pattern)), row.shape) << row.pattern;
  }
}

TEST(FragmentShape, IgnoreCaseReachesEveryTransitionOfTheGroup) {
  PatternParser parser(0);
  NfaState* pStart = parser.parse("(A(B|C)*)\\i");
  for (const char* word : {"a", "A", "ab", "aBc", "AcCbB"}) EXPECT_TRUE(accepts(pStart, word)) << word;
  EXPECT_FALSE(accepts(pStart, "b"));
}

TEST(FragmentShape, ReenteredStartGetsAFreshStateBeforeItIsChanged) {
  PatternParser parser(0);
  // x* loops back into its start 0, so the alternation builds its result on a
  // new start 4 and leaves 0 as the target of the loops.
  EXPECT_EQ(describe(parser.parse("x*|y")), "4* {x}>1 {x}>0 {y}>3; 1*; 0* {x}>1 {x}>0; 3*");
  ASSERT_EQ(parser.ownedStates().size(), 5u);
  EXPECT_EQ(parser.ownedStates()[4]->id, 4);
}

TEST(FragmentShape, FreshStartKeepsTheTagOfTheOldStart) {
  PatternParser parser(0);
  parser.define("$s=x*", 3);
  NfaState* pStart = parser.parse("$s|y");
  EXPECT_EQ(pStart->tag, 3);
  EXPECT_TRUE(pStart->accepting);
}

TEST(FragmentInstantiate, CopiesAreDisjointFreshlyNumberedAndOwned) {
  PatternParser parser(0);
  NfaState* pOriginal = parser.parse("(ab)*c");
  std::vector<const NfaState*> vecOriginal = fragment_text::reachable(pOriginal);
  size_t nOwnedBefore = parser.ownedStates().size();
  int nFirstNewId = parser.nextStateId() + 1;
  NfaState* pCopy = parser.instantiate(pOriginal);
  std::vector<const NfaState*> vecCopy = fragment_text::reachable(pCopy);
  ASSERT_EQ(vecCopy.size(), vecOriginal.size());
  EXPECT_EQ(parser.ownedStates().size(), nOwnedBefore + vecCopy.size());
  std::set<int> setIds;
  for (size_t i = 0; i < vecCopy.size(); ++i) {
    EXPECT_EQ(std::count(vecOriginal.begin(), vecOriginal.end(), vecCopy[i]), 0);
    EXPECT_EQ(vecCopy[i]->accepting, vecOriginal[i]->accepting);
    EXPECT_EQ(vecCopy[i]->transitions.size(), vecOriginal[i]->transitions.size());
    setIds.insert(vecCopy[i]->id);
  }
  EXPECT_EQ(*setIds.begin(), nFirstNewId);
  EXPECT_EQ(*setIds.rbegin(), nFirstNewId + static_cast<int>(vecCopy.size()) - 1);
  EXPECT_EQ(setIds.size(), vecCopy.size());
  for (const char* word : {"c", "abc", "ababc"}) EXPECT_TRUE(accepts(pCopy, word)) << word;
  EXPECT_FALSE(accepts(pCopy, "ab"));
}

TEST(FragmentWalks, CollectStatesVisitsEachReachableStateOnceInDepthFirstOrder) {
  PatternParser parser(0);
  NfaState* pStart = parser.parse("(a|b)*c");
  std::vector<NfaState*> vecWalk = parser.collectStates(pStart);
  std::vector<const NfaState*> vecExpected = fragment_text::reachable(pStart);
  ASSERT_EQ(vecWalk.size(), vecExpected.size());
  for (size_t i = 0; i < vecWalk.size(); ++i) EXPECT_EQ(vecWalk[i], vecExpected[i]) << i;
}

struct LanguageRow {
  const char* pattern;
  const char* alphabet;
  std::vector<std::string> words;  // every accepted word up to length 3
};

// The plain operators over a and b are compared with a textbook reading on
// generated patterns (construction_language_test.cpp); these rows are the
// cases that comparison does not reach or that deserve a name of their own.
TEST(FragmentLanguage, PatternsAcceptExactlyTheWordsTheyDescribe) {
  const LanguageRow rows[] = {
      {"a?b?c", "abc", {"c", "ac", "bc", "abc"}},
      {"(a?)+", "ab", {"", "a", "aa", "aaa"}},
      {"A\\i", "Aab", {"A", "a"}},
      {"a\\i", "Aab", {"a"}},
      // | binds loosest, postfix operators tightest, also on groups.
      {"ab|cd", "abcd", {"ab", "cd"}},
      {"a|b*", "ab", {"", "a", "b", "bb", "bbb"}},
      {"(ab)?c", "abc", {"c", "abc"}},
  };
  for (const LanguageRow& row : rows) {
    PatternParser parser(0);
    EXPECT_EQ(acceptedWords(parser.parse(row.pattern), row.alphabet, 3), row.words)
        << row.pattern;
  }
}

TEST(FragmentLanguage, IgnoreCaseOfAnUppercaseRangeAcceptsEveryLetter) {
  PatternParser parser(0);
  NfaState* pStart = parser.parse("[A-Z]\\i");
  for (unsigned nByte = 1; nByte < 256; ++nByte) {
    bool bLetter = (nByte >= 'A' && nByte <= 'Z') || (nByte >= 'a' && nByte <= 'z');
    EXPECT_EQ(accepts(pStart, std::string(1, static_cast<char>(nByte))), bLetter) << nByte;
  }
}

TEST(FragmentLanguage, NamedFragmentUsedTwiceGivesIndependentCopies) {
  PatternParser parser(0);
  parser.define("$d=[0-9]", 7);
  NfaState* pDefinition = parser.names.find("$d");
  ASSERT_NE(pDefinition, nullptr);
  std::vector<const NfaState*> vecDefinition = fragment_text::reachable(pDefinition);

  NfaState* pTwice = parser.parse("$d*$d");
  std::vector<const NfaState*> vecTwice = fragment_text::reachable(pTwice);
  for (const NfaState* pState : vecTwice) {
    EXPECT_EQ(std::count(vecDefinition.begin(), vecDefinition.end(), pState), 0);
    EXPECT_GT(pState->id, vecDefinition.back()->id);
  }
  EXPECT_TRUE(accepts(pTwice, "5"));
  EXPECT_TRUE(accepts(pTwice, "123"));
  EXPECT_FALSE(accepts(pTwice, ""));
  // The star applied to the first use changed neither the definition nor
  // later uses.
  EXPECT_EQ(describe(pDefinition), "0 {0123456789}>1; 1*#7");
  NfaState* pOnce = parser.parse("$d");
  EXPECT_TRUE(accepts(pOnce, "5"));
  EXPECT_FALSE(accepts(pOnce, "55"));
  EXPECT_FALSE(accepts(pOnce, ""));
}

}  // namespace
