// Tests of PatternParser: what parse and define accept, every error with its
// exact message and position, the bound on nesting, and how ids, states and
// definitions carry over from one call to the next.
#include "pattern/pattern_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pattern/mora_exception.h"
#include "tests/support/nfa_simulation.h"

namespace {

using nfa_simulation::acceptedWords;
using nfa_simulation::accepts;

struct ErrorRow {
  std::string text;
  std::string message;
  int position;
};

// "ok" when the call succeeds, otherwise "<message> @<position>".
template <typename Call>
std::string outcome(Call call) {
  try {
    call();
    return "ok";
  } catch (const MORA_Exception& e) {
    return e.message + " @" + std::to_string(e.position);
  }
}

std::string expectedOutcome(const ErrorRow& row) {
  return row.message + " @" + std::to_string(row.position);
}

const char kElementExpected[] = "[,',( or ident expected";
const char kCloseExpected[] = ") expected\r\n  ";

TEST(ParseErrors, MessageAndPositionOfEachSyntaxError) {
  const ErrorRow rows[] = {
      {"", kElementExpected, 0},
      {"a|", kElementExpected, 2},
      {"()", kElementExpected, 1},
      {"*a", kElementExpected, 0},
      {"=", kElementExpected, 0},
      {"\\i", kElementExpected, 0},
      {"  |a", kElementExpected, 2},
      {"a||b", kElementExpected, 2},
      {"(a|)", kElementExpected, 3},
      {"(a", kCloseExpected, 2},
      {"((a)", kCloseExpected, 4},
      {"(a**)", kCloseExpected, 3},
      {"a)", "unexpected symbol", 1},
      {"a**", "unexpected symbol", 2},
      {"a*?", "unexpected symbol", 2},
      {"a+\\i", "unexpected symbol", 2},
      {"a=b", "unexpected symbol", 1},
      {"ab  )", "unexpected symbol", 4},
      {"$x", "$x not found in name dictionary", 0},
      {"ab $zz", "$zz not found in name dictionary", 3},
      {"a[b", "closing ] missing", 1},
  };
  for (const ErrorRow& row : rows) {
    PatternParser parser(0);
    EXPECT_EQ(outcome([&] { parser.parse(row.text); }), expectedOutcome(row))
        << "pattern: \"" << row.text << "\"";
  }
}

TEST(DefineErrors, MessageAndPositionOfEachDefinitionError) {
  const ErrorRow rows[] = {
      {"d=[0-9]", " expected\r\n  ", 0},  // d is a set, not an identifier
      {"", " expected\r\n  ", 0},
      {"  =a", " expected\r\n  ", 2},
      {"$d [0-9]", "= expected\r\n  ", 3},
      {"$d", "= expected\r\n  ", 2},
      {"$d=", kElementExpected, 3},
      {"$d=a)", "unexpected symbol", 4},
      {"$d=a=b", "unexpected symbol", 4},
      {"$d=(a", kCloseExpected, 5},
      {"$d=[a", "closing ] missing", 3},
      {"$d=$e", "$e not found in name dictionary", 3},
      {"$d=$d", "$d not found in name dictionary", 3},
  };
  for (const ErrorRow& row : rows) {
    PatternParser parser(0);
    EXPECT_EQ(outcome([&] { parser.define(row.text, 0); }), expectedOutcome(row))
        << "definition: \"" << row.text << "\"";
  }
}

TEST(ParseResults, StateIdsKeepGrowingAcrossCallsAndFailures) {
  PatternParser parser(0);
  EXPECT_EQ(parser.parse("a")->id, 0);
  EXPECT_EQ(outcome([&] { parser.parse("bc("); }), std::string(kElementExpected) + " @3");
  EXPECT_EQ(parser.ownedStates().size(), 6u);  // the failed call's states stay owned
  EXPECT_EQ(parser.parse("d")->id, 6);
}

TEST(ParseResults, ParserIsUsableAfterEveryKindOfFailure) {
  PatternParser parser(0);
  for (const char* bad : {"(a", "[a", "$x", "a)", ""}) {
    EXPECT_NE(outcome([&] { parser.parse(bad); }), "ok") << bad;
    NfaState* pStart = parser.parse("xy");
    EXPECT_TRUE(accepts(pStart, "xy")) << "after " << bad;
  }
}

TEST(Definitions, DefinedNameIsUsableAndTagsItsAcceptingStates) {
  PatternParser parser(0);
  EXPECT_TRUE(parser.define("$d=[0-9]", 4));
  NfaState* pDefinition = parser.names.find("$d");
  ASSERT_NE(pDefinition, nullptr);
  for (NfaState* pState : parser.acceptingStates(pDefinition)) EXPECT_EQ(pState->tag, 4);
  EXPECT_EQ(pDefinition->tag, kNoTag);  // not accepting: untouched

  NfaState* pStart = parser.parse("x$d+");
  EXPECT_TRUE(accepts(pStart, "x1"));
  EXPECT_TRUE(accepts(pStart, "x123"));
  EXPECT_FALSE(accepts(pStart, "x"));

  NfaState* pUse = parser.parse("x$d");
  EXPECT_EQ(pUse->tag, kNoTag);  // states of the text itself carry no tag
  std::vector<NfaState*> vecAccepting = parser.acceptingStates(pUse);
  ASSERT_EQ(vecAccepting.size(), 1u);
  EXPECT_EQ(vecAccepting[0]->tag, 4);  // the copy keeps the definition's tag
}

TEST(Definitions, BlanksInsideTheExpressionAreSkipped) {
  PatternParser parser(0);
  parser.define("$d=a b", 0);
  EXPECT_EQ(acceptedWords(parser.names.find("$d"), "ab ", 3), std::vector<std::string>{"ab"});
}

TEST(Definitions, RedefiningReplacesForLaterUsesOnly) {
  PatternParser parser(0);
  parser.define("$d=[0-9]", 0);
  NfaState* pBefore = parser.parse("$d");
  parser.define("$d=x", 1);
  NfaState* pAfter = parser.parse("$d");
  EXPECT_TRUE(accepts(pBefore, "5"));
  EXPECT_FALSE(accepts(pBefore, "x"));
  EXPECT_TRUE(accepts(pAfter, "x"));
  EXPECT_FALSE(accepts(pAfter, "5"));
}

TEST(Definitions, FailedDefinitionLeavesTheDictionaryAsItWas) {
  PatternParser parser(0);
  parser.define("$d=[0-9]", 0);
  NfaState* pDefinition = parser.names.find("$d");
  EXPECT_NE(outcome([&] { parser.define("$d=(a", 1); }), "ok");
  EXPECT_NE(outcome([&] { parser.define("$e=a)", 2); }), "ok");
  EXPECT_EQ(parser.names.find("$d"), pDefinition);
  EXPECT_EQ(parser.names.find("$e"), nullptr);
}

TEST(Definitions, DefinitionsMayUseEarlierDefinitions) {
  PatternParser parser(0);
  parser.define("$d=[0-9]", 0);
  parser.define("$n=$d+(.$d+)?", 1);
  NfaState* pStart = parser.parse("$n");
  EXPECT_TRUE(accepts(pStart, "12"));
  EXPECT_TRUE(accepts(pStart, "1.5"));
  EXPECT_FALSE(accepts(pStart, "1."));
}

std::string nested(int nDepth) {
  return std::string(nDepth, '(') + "a" + std::string(nDepth, ')');
}

TEST(NestingLimit, OneLevelMoreIsRefusedAtTheOffendingParenthesis) {
  PatternParser parser(0);
  EXPECT_EQ(outcome([&] { parser.parse(nested(PatternParser::kMaxGroupDepth + 1)); }),
            "expression nested too deeply @1000");
  EXPECT_EQ(outcome([&] { parser.define("$d=" + nested(PatternParser::kMaxGroupDepth + 1), 0); }),
            "expression nested too deeply @1003");
}

TEST(NestingLimit, HundredThousandOpeningParenthesesAreRefused) {
  PatternParser parser(0);
  EXPECT_EQ(outcome([&] { parser.parse(std::string(100000, '(')); }),
            "expression nested too deeply @1000");
  // The deepest allowed nesting is accepted, and the depth count starts
  // afresh with the next text.
  EXPECT_TRUE(accepts(parser.parse(nested(PatternParser::kMaxGroupDepth)), "a"));
}

TEST(NestingLimit, GroupsSideBySideDoNotAddUp) {
  std::string strText;
  for (int i = 0; i < 3 * PatternParser::kMaxGroupDepth; ++i) strText += "(a)";
  PatternParser parser(0);
  EXPECT_EQ(outcome([&] { parser.parse(strText); }), "ok");
}

}  // namespace
