// The pattern object: compile results, keeping old tables on failure,
// definitions with their error locations and tags, and freeing everything.
#include "automaton/pattern.h"

#include <gtest/gtest.h>

#include <list>
#include <string>

#include "allocation_counter.h"
#include "automaton/state_table.h"
#include "table_scanner.h"

namespace {

bool finds(PatternScanner& pattern, const std::string& strText) {
  const char* pCur = strText.c_str();
  int nMatchLen = 0;
  bool bEosFound = false;
  return pattern.findNext(&pCur, &nMatchLen, &bEosFound);
}

std::string twentyCopiesPattern() {
  std::string strText = "(a|b)*a";
  for (int i = 0; i < 20; ++i) strText += "(a|b)";
  return strText;
}

void expectError(const PatternError& error, int nLocation, const std::string& strMessage,
                 int nPosition) {
  EXPECT_EQ(error.location, nLocation);
  EXPECT_EQ(error.message, strMessage);
  EXPECT_EQ(error.position, nPosition);
}

const char kExpectedSuffix[] = " expected\r\n  ";
const char kElementExpected[] = "[,',( or ident expected";

TEST(PatternCompile, FreshPatternMatchesNothing) {
  Pattern pattern(0);
  EXPECT_FALSE(finds(pattern, "anything"));
  EXPECT_FALSE(finds(pattern, ""));
}

TEST(PatternCompile, ValidTextReportsNoErrorAndMatches) {
  Pattern pattern(0);
  expectError(pattern.compile("IMG_[0-9]+"), 0, "", 0);
  EXPECT_TRUE(finds(pattern, "photo IMG_0001.JPG"));
  EXPECT_FALSE(finds(pattern, "IMG_.JPG"));
}

TEST(PatternCompile, EmptyTextFailsAtItsStart) {
  Pattern pattern(0);
  expectError(pattern.compile(""), 2, kElementExpected, 0);
}

TEST(PatternCompile, FailedCompileKeepsThePreviousTables) {
  Pattern pattern(0);
  ASSERT_EQ(pattern.compile("ab").location, 0);
  expectError(pattern.compile("(a"), 2, std::string(")") + kExpectedSuffix, 2);
  EXPECT_TRUE(finds(pattern, "xaby"));
  EXPECT_FALSE(finds(pattern, "a"));
}

TEST(PatternCompile, FailedFirstCompileStillMatchesNothing) {
  Pattern pattern(0);
  EXPECT_EQ(pattern.compile("(a").location, 2);
  EXPECT_FALSE(finds(pattern, "a"));
}

TEST(PatternCompile, SecondCompileReplacesTheFirst) {
  TableScanner pattern;
  ASSERT_EQ(pattern.compile("ab").location, 0);
  StateTable* pFirst = pattern.start();
  ASSERT_EQ(pattern.compile("cd").location, 0);
  EXPECT_NE(pattern.start(), pFirst);
  EXPECT_TRUE(finds(pattern, "cd"));
  EXPECT_FALSE(finds(pattern, "ab"));
  EXPECT_EQ(endTable->entries[0], endTable);
  EXPECT_TRUE(deadTable->stop);
}

TEST(PatternCompile, UndefinedNameFailsWithTheNameInTheMessage) {
  Pattern pattern(0);
  expectError(pattern.compile("x$nope"), 2, "$nope not found in name dictionary", 1);
}

TEST(PatternBound, ExponentialPatternFailsAsTooComplexAndKeepsOldTables) {
  Pattern pattern(0);
  ASSERT_EQ(pattern.compile("ab").location, 0);
  expectError(pattern.compile(twentyCopiesPattern()), 2, "pattern too complex", 0);
  EXPECT_TRUE(finds(pattern, "xab"));
  EXPECT_FALSE(finds(pattern, std::string(30, 'a')));
}

TEST(PatternBound, ModeratePatternBelowTheBoundCompiles) {
  Pattern pattern(0);
  std::string strText = "(a|b)*a";
  for (int i = 0; i < 10; ++i) strText += "(a|b)";  // 2048 states
  ASSERT_EQ(pattern.compile(strText).location, 0);
  EXPECT_TRUE(finds(pattern, "bbbabbbbbbbbbb"));
  EXPECT_FALSE(finds(pattern, "abbbbbbbbb"));
}

struct DefineErrorCase {
  const char* strName;
  std::string strDefName;
  std::string strExpression;
  int nLocation;
  std::string strMessage;
  int nPosition;
};

// Parameters print as their names in failure reports.
void PrintTo(const DefineErrorCase& testCase, std::ostream* os) { *os << testCase.strName; }

class DefineErrorTest : public ::testing::TestWithParam<DefineErrorCase> {};

TEST_P(DefineErrorTest, ReportsThePartAndTheOffsetWithinIt) {
  const DefineErrorCase& testCase = GetParam();
  Pattern pattern(0);
  expectError(pattern.define(testCase.strDefName, testCase.strExpression), testCase.nLocation,
              testCase.strMessage, testCase.nPosition);
  std::list<std::string> listNames;
  pattern.listNames(listNames);
  EXPECT_TRUE(listNames.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Locations, DefineErrorTest,
    ::testing::Values(
        DefineErrorCase{"UnclosedGroupInExpression", "$d", "(a", 2,
                        std::string(")") + kExpectedSuffix, 2},
        DefineErrorCase{"EmptyExpression", "$d", "", 2, kElementExpected, 0},
        DefineErrorCase{"NameWithoutDollar", "d", "x", 1, kExpectedSuffix, 0},
        DefineErrorCase{"TrailingSymbolInExpression", "$dd", "ab)", 2, "unexpected symbol", 2}),
    [](const ::testing::TestParamInfo<DefineErrorCase>& info) {
      return std::string(info.param.strName);
    });

TEST(PatternDefine, DefinedNameCanBeUsedByLaterCompiles) {
  Pattern pattern(0);
  expectError(pattern.define("$digit", "[0-9]"), 0, "", 0);
  ASSERT_EQ(pattern.compile("x$digit$digit").location, 0);
  EXPECT_TRUE(finds(pattern, "ax42"));
  EXPECT_FALSE(finds(pattern, "ax4"));
}

TEST(PatternDefine, FailedDefineStillUsesUpATag) {
  TableScanner pattern;
  EXPECT_EQ(pattern.define("$bad", "(").location, 2);
  EXPECT_EQ(pattern.define("$e", "x").location, 0);
  EXPECT_EQ(pattern.tagCounter(), 2);
  ASSERT_EQ(pattern.compile("$e").location, 0);
  StateTable* pAccept = pattern.start()->entries[unsigned('x')];
  EXPECT_TRUE(pAccept->accepting);
  EXPECT_EQ(pAccept->tag, 1);
}

TEST(PatternDefine, ListNamesAppendsInByteOrder) {
  Pattern pattern(0);
  ASSERT_EQ(pattern.define("$b", "b").location, 0);
  ASSERT_EQ(pattern.define("$a", "a").location, 0);
  std::list<std::string> listNames{"kept"};
  pattern.listNames(listNames);
  EXPECT_EQ(listNames, (std::list<std::string>{"kept", "$a", "$b"}));
}

TEST(PatternDefine, UndefineOfUnknownNameChangesNothing) {
  Pattern pattern(0);
  ASSERT_EQ(pattern.define("$a", "a").location, 0);
  pattern.undefine("$zz");
  std::list<std::string> listNames;
  pattern.listNames(listNames);
  EXPECT_EQ(listNames, std::list<std::string>{"$a"});
}

TEST(PatternDefine, UndefinedNameNoLongerCompiles) {
  Pattern pattern(0);
  ASSERT_EQ(pattern.define("$d", "a").location, 0);
  pattern.undefine("$d");
  expectError(pattern.compile("$d"), 2, "$d not found in name dictionary", 0);
}

TEST(PatternDefine, RedefinitionAffectsOnlyLaterCompiles) {
  Pattern pattern(0);
  ASSERT_EQ(pattern.define("$d", "a").location, 0);
  ASSERT_EQ(pattern.compile("$d").location, 0);
  ASSERT_EQ(pattern.define("$d", "b").location, 0);
  EXPECT_TRUE(finds(pattern, "a"));
  EXPECT_FALSE(finds(pattern, "b"));
  ASSERT_EQ(pattern.compile("$d").location, 0);
  EXPECT_TRUE(finds(pattern, "b"));
  EXPECT_FALSE(finds(pattern, "a"));
}

// Compile, recompile (also past failures and the size bound) and destroy:
// every allocation made on the way is given back (under a memory checker,
// which then reports leaks itself, only the cycles run).
TEST(PatternLifetime, CompileCyclesGiveBackEveryAllocation) {
  bool bCounted = allocationsAreCounted();
  long nBefore = liveAllocations();
  {
    Pattern pattern(0);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(pattern.compile("(ab|a[c-f]*)+x?").location, 0);
      EXPECT_EQ(pattern.compile("(a").location, 2);
      EXPECT_EQ(pattern.define("$n", "[0-9]+").location, 0);
      EXPECT_EQ(pattern.compile("$n.$n").location, 0);
    }
    EXPECT_EQ(pattern.compile(twentyCopiesPattern()).location, 2);
  }
  {
    Pattern neverCompiled(0);
  }
  if (bCounted) {
    EXPECT_EQ(liveAllocations(), nBefore);
  }
}

}  // namespace
