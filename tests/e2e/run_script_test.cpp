// The expression script and the /E: rule as a user meets them: how lines
// become rules, which lines are warned about under which number, which rule
// wins, and the warnings for patterns that do not compile.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_harness.h"
#include "tests/e2e/run_e2e.h"

namespace {

using e2e::expectText;
using run_e2e::changeLine;

class RunScript : public testing::Test {
 protected:
  // A quiet run without questions: standard error then holds only the
  // warnings and the per-change lines.
  e2e::RunResult runQuiet(const std::string& strScript, std::vector<std::string> vecArgs = {}) {
    tree.writeFile("rules.txt", strScript);
    vecArgs.insert(vecArgs.end(), {"/Q", "/Y", "/F", "rules.txt"});
    return e2e::runMorvane(vecArgs, tree.root());
  }

  e2e::TempTree tree;
};

TEST_F(RunScript, SeveralTabsSeparateLikeOne) {
  tree.writeFile("aaa.txt", "A");
  e2e::RunResult result = runQuiet("aaa\t\t\tone.txt\n");
  EXPECT_EQ(0, result.exitCode);
  EXPECT_EQ(expectText(changeLine("aaa.txt", "one.txt")), result.err);
  EXPECT_EQ("A", tree.readFile("one.txt"));
  EXPECT_FALSE(tree.exists("aaa.txt"));
}

TEST_F(RunScript, LaterTabBelongsToTheNewName) {
  if (e2e::targetPlatform().bWindows) GTEST_SKIP() << "Windows names cannot hold a tab";
  tree.writeFile("bbb", "B");
  e2e::RunResult result = runQuiet("bbb\tx\ty\n");
  EXPECT_EQ(0, result.exitCode);
  EXPECT_EQ("B", tree.readFile("x\ty"));
}

TEST_F(RunScript, EmptyPatternIsWarnedAboutAndEmptyTargetFailsToRename) {
  tree.writeFile("ccc", "C");
  e2e::RunResult result = runQuiet("\tnew\nccc\t\n");
  EXPECT_EQ(0, result.exitCode);
  EXPECT_EQ(expectText("WARNING: Bad expression on line 1: [,',( or ident expected at position 0.\n" +
                       changeLine("ccc", "") + "ERROR: Failed to rename \"ccc\" to \"\"\n"),
            result.err);
  EXPECT_EQ("C", tree.readFile("ccc"));
}

TEST_F(RunScript, BadLinesAreWarnedAboutUnderTheirOwnNumbers) {
  tree.writeFile("ddd", "D");
  e2e::RunResult result = runQuiet("\nno tab here\nddd\tD2\n(x\tX\n\n");
  EXPECT_EQ(0, result.exitCode);
  EXPECT_EQ(expectText("WARNING: Bad expression on line 1: no tab character.\n"
                       "WARNING: Bad expression on line 2: no tab character.\n"
                       "WARNING: Bad expression on line 4: ) expected at position 2.\n"
                       "WARNING: Bad expression on line 5: no tab character.\n" +
                       changeLine("ddd", "D2")),
            result.err);
  EXPECT_TRUE(tree.exists("D2"));
}

TEST_F(RunScript, CarriageReturnLineFeedScriptGivesCleanNames) {
  tree.writeFile("eee", "E");
  tree.writeFile("fff", "F");
  e2e::RunResult result = runQuiet("eee\tE1\r\nfff\tF1\r\n");
  EXPECT_EQ(0, result.exitCode);
  EXPECT_EQ("E", tree.readFile("E1"));
  EXPECT_EQ("F", tree.readFile("F1"));
  std::map<std::string, std::string> mapTree = tree.read();
  for (const auto& entry : mapTree) {
    EXPECT_EQ(std::string::npos, entry.first.find('\r')) << entry.first;
  }
}

TEST_F(RunScript, ScriptWithoutUsableLinesEndsWithTheNoExpressionsError) {
  e2e::RunResult result = runQuiet("only text\n");
  EXPECT_EQ(1, result.exitCode);
  EXPECT_EQ(expectText("WARNING: Bad expression on line 1: no tab character.\n"
                       "ERROR: No regular expressions to test.\n"),
            result.err);
}

TEST_F(RunScript, ExpressionRuleIsTestedBeforeTheScript) {
  tree.writeFile("ggg", "G");
  e2e::RunResult result = runQuiet("ggg\tfromScript\n", {"/E:ggg", "/T:fromE"});
  EXPECT_EQ(0, result.exitCode);
  EXPECT_EQ("G", tree.readFile("fromE"));
  EXPECT_FALSE(tree.exists("fromScript"));
}

TEST_F(RunScript, FirstMatchingRuleInFileOrderWins) {
  tree.writeFile("hhh", "H");
  e2e::RunResult result = runQuiet("zzz\tnever\nhhh\tfirst\nh\tsecond\n");
  EXPECT_EQ(expectText(changeLine("hhh", "first")), result.err);
  EXPECT_EQ("H", tree.readFile("first"));
}

// A pattern that does not compile is reported once, with where it came
// from, even in quiet mode; its rule matches nothing and the run goes on.
TEST_F(RunScript, PatternsThatDoNotCompileAreReportedAndTheRunGoesOn) {
  tree.writeFile("mmm", "M");
  tree.writeFile("(q", "Q");
  e2e::RunResult result = runQuiet("(q\tnever\nmmm\tM2\n", {"/E:(q", "/T:x"});
  EXPECT_EQ(0, result.exitCode);
  EXPECT_EQ(expectText("WARNING: Bad expression \"(q\": ) expected at position 2.\n"
                       "WARNING: Bad expression on line 1: ) expected at position 2.\n" +
                       changeLine("mmm", "M2")),
            result.err);
  EXPECT_TRUE(tree.exists("(q"));
  EXPECT_TRUE(tree.exists("M2"));
}

TEST_F(RunScript, BrokenExpressionAloneStillRunsAndRenamesNothing) {
  tree.writeFile("nnn", "N");
  e2e::RunResult result = e2e::runMorvane({"/Y", "/F", "/E:a|(", "/T:x"}, tree.root());
  EXPECT_EQ(0, result.exitCode);
  EXPECT_NE(std::string::npos, result.err.find("WARNING: Bad expression \"a|(\": "));
  EXPECT_NE(std::string::npos, result.out.find(expectText("\n0 file(s) renamed.\n")));
  EXPECT_TRUE(tree.exists("nnn"));
}

}  // namespace
