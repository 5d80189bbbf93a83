// Tests of the rule list and the expression script reader.
#include "tool/rename_rule.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "run_fixture.h"
#include "tool/rule_set.h"

namespace {

struct ExpectedRule {
  std::string patternText;
  std::string newName;
};

// Reads strScript as a script and returns the rules it yields; the warnings
// land in *pStrWarnings.
std::vector<ExpectedRule> rulesOf(const std::string& strScript, std::string* pStrWarnings) {
  CapturedStderr captured;
  std::istringstream file(strScript);
  RuleSet ruleSet;
  readScript(file, ruleSet);
  *pStrWarnings = captured.text();
  std::vector<ExpectedRule> vecRules;
  for (const RenameRule& rule : ruleSet.rules) vecRules.push_back({rule.patternText, rule.newName});
  return vecRules;
}

bool matches(RenameRule& rule, const std::string& strName) {
  const char* pCur = strName.c_str();
  int nMatchLen = 0;
  bool bEosFound = false;
  return rule.pattern.findNext(&pCur, &nMatchLen, &bEosFound);
}

// ---- readLine -------------------------------------------------------------

struct ReadLineCase {
  const char* label;
  std::string input;
  std::vector<std::string> lines;
};

void PrintTo(const ReadLineCase& testCase, std::ostream* pOut) { *pOut << testCase.label; }

class ReadLineSplits : public ::testing::TestWithParam<ReadLineCase> {};

TEST_P(ReadLineSplits, IntoTheExpectedLines) {
  std::istringstream file(GetParam().input);
  std::vector<std::string> vecLines;
  std::string strLine = "stale";
  while (readLine(file, strLine)) vecLines.push_back(strLine);
  EXPECT_EQ(vecLines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ReadLineSplits,
    ::testing::Values(
        ReadLineCase{"EmptyFileHasNoLine", "", {}},
        ReadLineCase{"LastLineNeedsNoLineFeed", "a\nb", {"a", "b"}},
        ReadLineCase{"FinalLineFeedAddsNoLine", "a\nb\n", {"a", "b"}},
        ReadLineCase{"EmptyLinesCount", "\n\na\n", {"", "", "a"}},
        ReadLineCase{"CarriageReturnBeforeLineFeedDropped", "a\r\nb\r\n", {"a", "b"}},
        ReadLineCase{"LoneCarriageReturnKept", "a\rb\n", {"a\rb"}},
        ReadLineCase{"CarriageReturnAtEndOfFileKept", "a\r", {"a\r"}},
        ReadLineCase{"OnlyOneCarriageReturnDropped", "a\r\r\n", {"a\r"}},
        ReadLineCase{"HighBytesKeptUpToTheZeroByte", std::string("\xF2\0x\n", 4), {"\xF2"}},
        // The carriage return before the zero byte is no line end's.
        ReadLineCase{"CarriageReturnBeforeZeroByteKept", std::string("a\r\0\r\nb", 7),
                     {"a\r", "b"}}),
    [](const ::testing::TestParamInfo<ReadLineCase>& info) { return info.param.label; });

// ---- readScript -----------------------------------------------------------

// Several tabs, empty sides, CR LF, file order and the warnings for bad lines
// are pinned as a user meets them by the end-to-end script tests; these are
// the splits that cannot be seen there (a tab in a Windows name, blanks, a
// zero byte).

struct ScriptCase {
  const char* label;
  std::string script;
  std::vector<ExpectedRule> rules;
};

bool operator==(const ExpectedRule& a, const ExpectedRule& b) {
  return a.patternText == b.patternText && a.newName == b.newName;
}

void PrintTo(const ExpectedRule& rule, std::ostream* pOut) {
  *pOut << "{\"" << rule.patternText << "\" -> \"" << rule.newName << "\"}";
}

void PrintTo(const ScriptCase& testCase, std::ostream* pOut) { *pOut << testCase.label; }

class ReadScriptSplitsLine : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ReadScriptSplitsLine, AtTheFirstTabRun) {
  std::string strWarnings;
  EXPECT_EQ(rulesOf(GetParam().script, &strWarnings), GetParam().rules);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReadScriptSplitsLine,
    ::testing::Values(
        ScriptCase{"OneTab", "abc\txyz", {{"abc", "xyz"}}},
        ScriptCase{"LaterTabBelongsToTarget", "abc\tx\ty", {{"abc", "x\ty"}}},
        ScriptCase{"BlanksBelongToBothSides", " a \t b ", {{" a ", " b "}}},
        ScriptCase{"ZeroByteEndsTheLine", std::string("a\tb\0c\td\n", 8), {{"a", "b"}}}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) { return info.param.label; });

// ---- addRule and RenameRule -----------------------------------------------

TEST(AddRule, AppendsACompiledRuleAtTheEnd) {
  RuleList rules;
  EXPECT_EQ(addRule(rules, "first", "1").location, 0);
  EXPECT_EQ(addRule(rules, "IMG", "photo").location, 0);
  ASSERT_EQ(rules.size(), 2u);
  RenameRule& rule = rules.back();
  EXPECT_EQ(rule.patternText, "IMG");
  EXPECT_EQ(rule.newName, "photo");
  EXPECT_TRUE(matches(rule, "my IMG_0001.JPG"));
  EXPECT_FALSE(matches(rule, "img_0001.jpg"));
}

TEST(AddRule, KeepsARuleWhosePatternFailsButItMatchesNothing) {
  RuleList rules;
  PatternError error = addRule(rules, "(a", "x");
  EXPECT_EQ(error.location, 2);
  EXPECT_EQ(error.position, 2);
  ASSERT_EQ(rules.size(), 1u);
  EXPECT_EQ(rules.front().patternText, "(a");
  EXPECT_FALSE(matches(rules.front(), "(a"));
  EXPECT_FALSE(matches(rules.front(), "a"));
}

TEST(RenameRuleCopy, CarriesTextsButAFreshUncompiledPattern) {
  RuleList rules;
  addRule(rules, "abc", "xyz");
  RenameRule copy(rules.front());
  EXPECT_EQ(copy.patternText, "abc");
  EXPECT_EQ(copy.newName, "xyz");
  EXPECT_TRUE(matches(rules.front(), "abc"));
  EXPECT_FALSE(matches(copy, "abc"));
}

// ---- reportBadExpression --------------------------------------------------

TEST(ReportBadExpression, WritesOneLineWithoutTheMessagesTrailingSpace) {
  PatternError error;
  error.location = 2;
  error.message = ") expected\r\n  ";
  error.position = 7;
  CapturedStderr captured;
  reportBadExpression("\"x(y\"", error);
  EXPECT_EQ(captured.text(), "WARNING: Bad expression \"x(y\": ) expected at position 7.\n");
}

TEST(ReportBadExpression, KeepsInnerSpaceOfTheMessage) {
  PatternError error;
  error.message = "$x not found in name dictionary";
  error.position = 0;
  CapturedStderr captured;
  reportBadExpression("on line 12", error);
  EXPECT_EQ(captured.text(),
            "WARNING: Bad expression on line 12: $x not found in name dictionary at position 0.\n");
}

}  // namespace
