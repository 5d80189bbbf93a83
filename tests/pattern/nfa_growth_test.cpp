// Tests of the bound on how much automaton one parse or define call builds.
//
// Repetitions nested in groups multiply the automaton: each plus copies its
// operand, each star adds a transition back to the start for every one into
// an accepting state. Twenty nested stars or pluses around one letter, a
// forty-byte pattern, would need over a million times the letter's two
// states; before the bound such a pattern never finished compiling. The
// refusal is "pattern too complex" at the operator that would exceed the
// bound, the parser stays usable, and sizes that users write are untouched.
#include <gtest/gtest.h>

#include <string>

#include "automaton/pattern.h"
#include "pattern/mora_exception.h"
#include "pattern/pattern_parser.h"
#include "tests/support/nfa_simulation.h"

namespace {

// nDepth groups around "a", each closed with strOperator.
std::string nested(int nDepth, const std::string& strOperator) {
  std::string strText(nDepth, '(');
  strText += "a";
  for (int i = 0; i < nDepth; ++i) strText += ")" + strOperator;
  return strText;
}

// The message and the byte of the text at the reported position.
std::string refusal(PatternParser& parser, const std::string& strText, bool bDefine) {
  try {
    if (bDefine) {
      parser.define(strText, 0);
    } else {
      parser.parse(strText);
    }
  } catch (const MORA_Exception& e) {
    return e.message + " at '" + strText.substr(e.position, 1) + "'";
  }
  return "accepted";
}

TEST(NfaGrowth, NestedRepetitionsAreRefusedAtTheOperatorThatExceedsTheBound) {
  struct Row {
    std::string text;
    std::string expected;
  } rows[] = {
      {nested(20, "*"), "pattern too complex at '*'"},
      {nested(20, "+"), "pattern too complex at '+'"},
      {nested(200, "*"), "pattern too complex at '*'"},
      // Optional and ignore-case add nothing, however deep.
      {nested(200, "?"), "accepted"},
      {nested(200, "\\i"), "accepted"},
  };
  for (const Row& row : rows) {
    PatternParser parser(0);
    EXPECT_EQ(refusal(parser, row.text, false), row.expected) << row.text;
    // The bound counts one call: the same parser reads the next text afresh.
    EXPECT_TRUE(nfa_simulation::accepts(parser.parse("a|b"), "b")) << row.text;
  }
}

TEST(NfaGrowth, ModerateNestingKeepsItsLanguage) {
  PatternParser parser(0);
  NfaState* pStars = parser.parse(nested(8, "*"));
  NfaState* pPluses = parser.parse(nested(8, "+"));
  for (const std::string strWord : {"", "a", "aaaaa"}) {
    EXPECT_TRUE(nfa_simulation::accepts(pStars, strWord)) << strWord;
    EXPECT_EQ(nfa_simulation::accepts(pPluses, strWord), !strWord.empty()) << strWord;
  }
  EXPECT_FALSE(nfa_simulation::accepts(pStars, "ab"));
}

// Definitions that use the previous one twice double with every name; the
// one that would exceed the bound is refused and leaves the dictionary as
// it was, and the names before it still work.
TEST(NfaGrowth, DoublingDefinitionsStopAtTheBound) {
  PatternParser parser(0);
  parser.define("$n0=ab", 0);
  int nLevel = 1;
  std::string strOutcome;
  for (; nLevel < 40; ++nLevel) {
    std::string strPrevious = "$n" + std::to_string(nLevel - 1);
    strOutcome = refusal(parser, "$n" + std::to_string(nLevel) + "=" + strPrevious + strPrevious,
                         true);
    if (strOutcome != "accepted") break;
  }
  EXPECT_EQ(strOutcome, "pattern too complex at '$'");
  EXPECT_GT(nLevel, 10);  // 2 048 copies of ab are still fine
  EXPECT_EQ(parser.names.find("$n" + std::to_string(nLevel)), nullptr);
  EXPECT_TRUE(nfa_simulation::accepts(parser.parse("$n1"), "abab"));
}

// Through the pattern object: an ordinary compile error, the tables
// compiled before stay in force.
TEST(NfaGrowth, PatternKeepsItsTablesWhenANestedPatternIsRefused) {
  Pattern pattern(0);
  ASSERT_EQ(pattern.compile("ab").location, 0);
  std::string strNested = nested(20, "*");
  PatternError error = pattern.compile(strNested);
  EXPECT_EQ(error.location, 2);
  EXPECT_EQ(error.message, "pattern too complex");
  EXPECT_EQ(strNested[error.position], '*');
  const char* pCur = "xaby";
  int nMatchLen = 0;
  bool bEosFound = false;
  EXPECT_TRUE(pattern.findNext(&pCur, &nMatchLen, &bEosFound));
  EXPECT_EQ(nMatchLen, 2);
}

}  // namespace
