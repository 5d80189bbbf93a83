// The expression script and the /E: rule as a user meets them: how lines
// become rules, which lines are warned about under which number, which rule
// wins, and the warnings for patterns that do not compile.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/e2e/e2e_harness.h"
#include "tests/e2e/run_e2e.h"

namespace {

using e2e::expectText;
using run_e2e::changeLine;

using Files = std::map<std::string, std::string>;  // name in data/ -> content

struct ScriptCase {
  const char* label;
  std::string script;
  std::vector<std::string> extraArgs;
  Files before;
  int exitCode;
  std::string err;  // "\n" meaning the platform's newline
  Files after;
  bool bPosixOnly;  // Windows names cannot hold a tab
};

void PrintTo(const ScriptCase& testCase, std::ostream* pOut) { *pOut << testCase.label; }

class RunScript : public testing::TestWithParam<ScriptCase> {};

// A quiet run without questions: standard error then holds only the
// warnings and the per-change lines; the files left in data/ are compared
// whole, so a name keeping a stray carriage return or tab would show.
TEST_P(RunScript, TurnsItsLinesIntoRulesAndWarnsAboutTheRest) {
  const ScriptCase& testCase = GetParam();
  if (testCase.bPosixOnly && e2e::targetPlatform().bWindows) GTEST_SKIP() << "POSIX names only";
  e2e::TempTree tree;
  tree.writeFile("rules.txt", testCase.script);
  tree.makeFolder("data");
  for (const auto& file : testCase.before) tree.writeFile("data/" + file.first, file.second);
  std::vector<std::string> vecArgs = testCase.extraArgs;
  vecArgs.insert(vecArgs.end(), {"/Q", "/Y", "/F", "/B:data", "rules.txt"});
  e2e::RunResult result = e2e::runMorvane(vecArgs, tree.root());
  EXPECT_EQ(testCase.exitCode, result.exitCode);
  EXPECT_EQ(expectText(testCase.err), result.err);
  std::map<std::string, std::string> mapExpected = {{"data/", ""}};
  for (const auto& file : testCase.after) mapExpected["data/" + file.first] = file.second;
  EXPECT_EQ(mapExpected, run_e2e::entriesUnder(tree.read(), "data/"));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RunScript,
    testing::Values(
        ScriptCase{"SeveralTabsSeparateLikeOne", "aaa\t\t\tone.txt\n", {}, {{"aaa.txt", "A"}}, 0,
                   changeLine("aaa.txt", "one.txt"), {{"one.txt", "A"}}, false},
        ScriptCase{"LaterTabBelongsToTheNewName", "bbb\tx\ty\n", {}, {{"bbb", "B"}}, 0,
                   changeLine("bbb", "x\ty"), {{"x\ty", "B"}}, true},
        ScriptCase{"EmptyPatternIsWarnedAboutAndEmptyTargetFailsToRename", "\tnew\nccc\t\n", {},
                   {{"ccc", "C"}}, 0,
                   "WARNING: Bad expression on line 1: [,',( or ident expected at position 0.\n" +
                       changeLine("ccc", "") + "ERROR: Failed to rename \"ccc\" to \"\"\n",
                   {{"ccc", "C"}}, false},
        ScriptCase{"BadLinesAreWarnedAboutUnderTheirOwnNumbers",
                   "\nno tab here\nddd\tD2\n(x\tX\n\n", {}, {{"ddd", "D"}}, 0,
                   "WARNING: Bad expression on line 1: no tab character.\n"
                   "WARNING: Bad expression on line 2: no tab character.\n"
                   "WARNING: Bad expression on line 4: ) expected at position 2.\n"
                   "WARNING: Bad expression on line 5: no tab character.\n" +
                       changeLine("ddd", "D2"),
                   {{"D2", "D"}}, false},
        ScriptCase{"CarriageReturnLineFeedScriptGivesCleanNames", "eee\tE1\r\nfff\tF1\r\n", {},
                   {{"eee", "E"}}, 0, changeLine("eee", "E1"), {{"E1", "E"}}, false},
        ScriptCase{"ScriptWithoutUsableLinesEndsWithTheNoExpressionsError", "only text\n", {},
                   {{"ooo", "O"}}, 1,
                   "WARNING: Bad expression on line 1: no tab character.\n"
                   "ERROR: No regular expressions to test.\n",
                   {{"ooo", "O"}}, false},
        ScriptCase{"ExpressionRuleIsTestedBeforeTheScript", "ggg\tfromScript\n",
                   {"/E:ggg", "/T:fromE"}, {{"ggg", "G"}}, 0, changeLine("ggg", "fromE"),
                   {{"fromE", "G"}}, false},
        ScriptCase{"FirstMatchingRuleInFileOrderWins", "zzz\tnever\nhhh\tfirst\nh\tsecond\n", {},
                   {{"hhh", "H"}}, 0, changeLine("hhh", "first"), {{"first", "H"}}, false},
        // A pattern that does not compile is reported once, with where it
        // came from, even in quiet mode; its rule matches nothing and the
        // run goes on.
        ScriptCase{"PatternsThatDoNotCompileAreReportedAndTheRunGoesOn", "(q\tnever\nmmm\tM2\n",
                   {"/E:(q", "/T:x"}, {{"mmm", "M"}, {"(q", "Q"}}, 0,
                   "WARNING: Bad expression \"(q\": ) expected at position 2.\n"
                   "WARNING: Bad expression on line 1: ) expected at position 2.\n" +
                       changeLine("mmm", "M2"),
                   {{"M2", "M"}, {"(q", "Q"}}, false}),
    [](const testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.label); });

TEST(ExpressionAlone, BrokenExpressionStillRunsAndRenamesNothing) {
  e2e::TempTree tree;
  tree.writeFile("nnn", "N");
  e2e::RunResult result = e2e::runMorvane({"/Y", "/F", "/E:a|(", "/T:x"}, tree.root());
  EXPECT_EQ(0, result.exitCode);
  EXPECT_NE(std::string::npos, result.err.find("WARNING: Bad expression \"a|(\": "));
  EXPECT_NE(std::string::npos, result.out.find(expectText("\n0 file(s) renamed.\n")));
  EXPECT_TRUE(tree.exists("nnn"));
}

}  // namespace
