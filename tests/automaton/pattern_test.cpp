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

TEST(PatternCompile, NothingMatchesBeforeTheFirstCompileAndValidTextMatchesAfterIt) {
  Pattern pattern(0);
  EXPECT_FALSE(finds(pattern, "IMG_0001"));
  EXPECT_FALSE(finds(pattern, ""));
  expectError(pattern.compile("IMG_[0-9]+"), 0, "", 0);
  EXPECT_TRUE(finds(pattern, "photo IMG_0001.JPG"));
  EXPECT_FALSE(finds(pattern, "IMG_.JPG"));
}

// Every failed compile, the size bound's included, reports location 2 and
// leaves the tables as they were: none at first, later the previous ones.
TEST(PatternCompile, FailedCompileReportsTheErrorAndKeepsThePreviousTables) {
  const struct {
    std::string text;
    std::string message;
    int position;
  } rows[] = {
      {"", kElementExpected, 0},
      {"(a", std::string(")") + kExpectedSuffix, 2},
      {"x$nope", "$nope not found in name dictionary", 1},
      {twentyCopiesPattern(), "pattern too complex", 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    Pattern pattern(0);
    expectError(pattern.compile(row.text), 2, row.message, row.position);
    EXPECT_FALSE(finds(pattern, "a"));
    ASSERT_EQ(pattern.compile("ab").location, 0);
    EXPECT_EQ(pattern.compile(row.text).location, 2);
    EXPECT_TRUE(finds(pattern, "xaby"));
    EXPECT_FALSE(finds(pattern, std::string(30, 'a')));
  }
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

TEST(PatternBound, ModeratePatternBelowTheBoundCompiles) {
  Pattern pattern(0);
  std::string strText = "(a|b)*a";
  for (int i = 0; i < 10; ++i) strText += "(a|b)";  // 2048 states
  ASSERT_EQ(pattern.compile(strText).location, 0);
  EXPECT_TRUE(finds(pattern, "bbbabbbbbbbbbb"));
  EXPECT_FALSE(finds(pattern, "abbbbbbbbb"));
}

// A failed definition reports the part it failed in (1: the name, 2: the
// expression) and the offset within that part, and defines nothing.
TEST(PatternDefine, FailedDefinitionReportsThePartAndTheOffsetWithinIt) {
  const struct {
    std::string name;
    std::string expression;
    int location;
    std::string message;
    int position;
  } rows[] = {
      {"$d", "(a", 2, std::string(")") + kExpectedSuffix, 2},
      {"$d", "", 2, kElementExpected, 0},
      {"d", "x", 1, kExpectedSuffix, 0},
      {"$dd", "ab)", 2, "unexpected symbol", 2},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name + "=" + row.expression);
    Pattern pattern(0);
    expectError(pattern.define(row.name, row.expression), row.location, row.message, row.position);
    std::list<std::string> listNames;
    pattern.listNames(listNames);
    EXPECT_TRUE(listNames.empty());
  }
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

TEST(PatternDefine, ListNamesAppendsInByteOrderAndUndefiningAnUnknownNameChangesNothing) {
  Pattern pattern(0);
  ASSERT_EQ(pattern.define("$b", "b").location, 0);
  ASSERT_EQ(pattern.define("$a", "a").location, 0);
  pattern.undefine("$zz");
  std::list<std::string> listNames{"kept"};
  pattern.listNames(listNames);
  EXPECT_EQ(listNames, (std::list<std::string>{"kept", "$a", "$b"}));
}

TEST(PatternDefine, UndefinedNameNoLongerCompiles) {
  Pattern pattern(0);
  ASSERT_EQ(pattern.define("$d", "a").location, 0);
  pattern.undefine("$d");
  expectError(pattern.compile("$d"), 2, "$d not found in name dictionary", 0);
}

TEST(PatternDefine, DefinedNameServesLaterCompilesAndRedefinitionOnlyTheNextOnes) {
  Pattern pattern(0);
  expectError(pattern.define("$d", "[0-9]"), 0, "", 0);
  ASSERT_EQ(pattern.compile("x$d$d").location, 0);
  ASSERT_EQ(pattern.define("$d", "b").location, 0);
  EXPECT_TRUE(finds(pattern, "ax42"));
  EXPECT_FALSE(finds(pattern, "ax4"));
  EXPECT_FALSE(finds(pattern, "xbb"));
  ASSERT_EQ(pattern.compile("x$d$d").location, 0);
  EXPECT_TRUE(finds(pattern, "xbb"));
  EXPECT_FALSE(finds(pattern, "x42"));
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
