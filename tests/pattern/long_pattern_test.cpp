// Tests that long and deep patterns are handled without exhausting the call
// stack: the graph walks and the copying of fragments iterate instead of
// recursing, so a literal of 20 000 bytes, whose automaton is a path of
// 40 000 states, is as safe as a short one. (Building it takes seconds,
// because every concatenation walks the whole pattern read so far.)
#include <gtest/gtest.h>

#include <string>

#include "pattern/pattern_parser.h"
#include "tests/support/nfa_simulation.h"

namespace {

std::string literal(size_t nLength, char cFirstLetter) {
  std::string strText;
  for (size_t i = 0; i < nLength; ++i) strText += static_cast<char>(cFirstLetter + i % 26);
  return strText;
}

TEST(LongPatterns, TwentyThousandByteLiteralIsParsedAndMatches) {
  std::string strText = literal(20000, 'a');
  PatternParser parser(0);
  NfaState* pStart = parser.parse(strText);
  EXPECT_EQ(parser.ownedStates().size(), 40000u);
  EXPECT_TRUE(nfa_simulation::accepts(pStart, strText));
  std::string strAltered = strText;
  strAltered[19999] = '!';
  EXPECT_FALSE(nfa_simulation::accepts(pStart, strAltered));
  EXPECT_FALSE(nfa_simulation::accepts(pStart, strText.substr(0, 19999)));
}

TEST(LongPatterns, LongDefinitionIsCopiedAndRepeatedWithoutRecursion) {
  std::string strText = literal(3000, 'A');
  PatternParser parser(0);
  parser.define("$w=" + strText, 0);
  // plus copies the use once more; ignore-case walks the whole result.
  NfaState* pStart = parser.parse("($w+)\\i");
  EXPECT_TRUE(nfa_simulation::accepts(pStart, strText + strText));
  std::string strLower = strText;
  strLower[2999] = static_cast<char>(strLower[2999] + 32);
  EXPECT_TRUE(nfa_simulation::accepts(pStart, strText + strLower));
  EXPECT_FALSE(nfa_simulation::accepts(pStart, strText.substr(1)));
}

}  // namespace
