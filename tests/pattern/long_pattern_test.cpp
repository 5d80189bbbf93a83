// Tests that long and deep patterns are handled without exhausting the call
// stack: the graph walks and the copying of fragments iterate instead of
// recursing, so a literal of 20 000 bytes, whose automaton is a path of
// 40 000 states, is as safe as a short one. (Building it takes seconds,
// because every concatenation walks the whole pattern read so far.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "pattern/pattern_parser.h"
#include "tests/support/nfa_simulation.h"

namespace {

std::string literal(size_t nLength, char cFirstLetter) {
  std::string strText;
  for (size_t i = 0; i < nLength; ++i) strText += static_cast<char>(cFirstLetter + i % 26);
  return strText;
}

// 20 000 bytes natively. A sanitized build takes 6 000: building is
// quadratic and instrumented memory accesses make the full length cost about
// a minute and a half there. The shorter chain still gives the sanitizers
// every operation on long chains to watch; the native run, with the full
// length, is the one that shows the walks need no call stack.
size_t longLiteralLength() { return std::getenv("MORVANE_SANITIZED") != nullptr ? 6000 : 20000; }

TEST(LongPatterns, LongLiteralIsParsedAndMatches) {
  const size_t nLength = longLiteralLength();
  std::string strText = literal(nLength, 'a');
  PatternParser parser(0);
  NfaState* pStart = parser.parse(strText);
  EXPECT_EQ(parser.ownedStates().size(), 2 * nLength);
  EXPECT_TRUE(nfa_simulation::accepts(pStart, strText));
  std::string strAltered = strText;
  strAltered[nLength - 1] = '!';
  EXPECT_FALSE(nfa_simulation::accepts(pStart, strAltered));
  EXPECT_FALSE(nfa_simulation::accepts(pStart, strText.substr(0, nLength - 1)));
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
