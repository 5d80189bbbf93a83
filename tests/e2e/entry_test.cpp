// The frame of a run: the options display, the "Searching" line, the two
// file-open errors, the empty rule list, /Q, the closing pause and the exit
// codes; the summary is pinned by the walk tests. All runs here use /Y or
// /Q, so no key is needed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/e2e_harness.h"
#include "tests/e2e/run_e2e.h"

namespace {

using e2e::expectText;
using run_e2e::sep;

class EntryTest : public testing::Test {
 protected:
  e2e::RunResult run(const std::vector<std::string>& vecArgs) {
    return e2e::runMorvane(vecArgs, tree.root());
  }

  e2e::TempTree tree;
};

TEST_F(EntryTest, SelectedOptionsShowsEveryShownSettingWithAlignedValues) {
  tree.writeFile("rules.txt", "qqqq\tx\n");
  e2e::RunResult result = run({"/F", "/D", "/R", "/Y", "/P", "/S", "/A", "/X", "/U:u.txt",
                               "/E:zzzz", "/T:cd", "/B:.", "rules.txt"});
  EXPECT_EQ(0, result.exitCode);
  EXPECT_EQ(expectText("\n"
                       "Selected options: \n"
                       "- Recurse sub-folders\n"
                       "- Suppress prompting for confirmation\n"
                       "- Rename files\n"
                       "- Rename folders\n"
                       "- Allow recursion into system folders\n"
                       "- Pause when finished\n"
                       "- Script file         : \"rules.txt\"\n"
                       "- Start folder        : \".\"\n"
                       "- Undo file           : \"u.txt\"\n"
                       "- Regular Expression  : \"zzzz\"\n"
                       "- Target Name         : \"cd\"\n"
                       "\n"
                       "Press any key to continue . . .\n"),
            result.err);
}

TEST_F(EntryTest, StartFolderEndsInExactlyOneSeparator) {
  tree.writeFile("rules.txt", "qqqq\tx\n");
  tree.makeFolder("sub");
  std::string strExpected = expectText("Searching \"sub" + sep() + "\"...\n");
  for (const std::string& strBase : {std::string("sub"), "sub" + sep()}) {
    e2e::RunResult result = run({"/F", "/Y", "/B:" + strBase, "rules.txt"});
    EXPECT_EQ(0, result.exitCode);
    EXPECT_EQ(0u, result.out.find(strExpected)) << strBase << ": " << result.out;
  }
}

TEST_F(EntryTest, MissingScriptIsReportedAfterTheUndoFileWasCreatedEmpty) {
  tree.writeFile("undo.txt", "old content");
  e2e::RunResult result = run({"/Q", "/Y", "/F", "/U:undo.txt", "missing.txt"});
  EXPECT_EQ(1, result.exitCode);
  EXPECT_EQ(expectText("ERROR: Failed to open script \"missing.txt\"\n"), result.err);
  EXPECT_EQ("", tree.readFile("undo.txt"));
}

TEST_F(EntryTest, SearchingLineComesBeforeTheFileOpenError) {
  e2e::RunResult result = run({"/Y", "/F", "missing.txt"});
  EXPECT_EQ(1, result.exitCode);
  EXPECT_EQ(expectText("Searching \"." + sep() + "\"...\n"), result.out);
  EXPECT_NE(std::string::npos,
            result.err.find(expectText("\nERROR: Failed to open script \"missing.txt\"\n")));
}

struct QuietCase {
  const char* label;
  std::string script;
  std::vector<std::string> args;
  int exitCode;
  std::string err;
};

void PrintTo(const QuietCase& testCase, std::ostream* pOut) { *pOut << testCase.label; }

class QuietRun : public EntryTest, public testing::WithParamInterface<QuietCase> {};

// /Q silences everything but errors and the pause; nothing goes to
// standard output.
TEST_P(QuietRun, PrintsOnlyItsErrorAndPause) {
  tree.writeFile("rules.txt", GetParam().script);
  e2e::RunResult result = run(GetParam().args);
  EXPECT_EQ(GetParam().exitCode, result.exitCode);
  EXPECT_EQ(expectText(GetParam().err), result.err);
  EXPECT_EQ("", result.out);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, QuietRun,
    testing::Values(
        QuietCase{"CompletedRunPrintsNothingAtAll", "qqqq\tx\n",
                  {"/Q", "/Y", "/F", "/R", "rules.txt"}, 0, ""},
        QuietCase{"UndoFileThatCannotBeOpenedEndsTheRun", "qqqq\tx\n",
                  {"/Q", "/Y", "/F", "/P", "/U:no-folder/undo.txt", "rules.txt"}, 1,
                  "Error: Failed to open undo script file \"no-folder/undo.txt\"\n"
                  "Press any key to continue . . .\n"},
        QuietCase{"EmptyScriptLeavesNoRulesToTest", "", {"/Q", "/Y", "/F", "/P", "rules.txt"}, 1,
                  "ERROR: No regular expressions to test.\n"
                  "Press any key to continue . . .\n"}),
    [](const testing::TestParamInfo<QuietCase>& info) { return std::string(info.param.label); });

TEST_F(EntryTest, UndoScriptThatCannotBeWrittenFailsTheRun) {
  if (e2e::targetPlatform().bWindows) GTEST_SKIP() << "needs /dev/full";
  tree.writeFile("abc.txt", "1");
  e2e::RunResult result = run({"/Q", "/Y", "/F", "/U:/dev/full", "/E:abc", "/T:def.txt"});
  EXPECT_EQ(1, result.exitCode);
  // With /Y the per-change line stays open, so the error continues it.
  EXPECT_EQ("\n\"abc.txt\" ==> \"def.txt\"ERROR: Failed to write undo script \"/dev/full\"\n",
            result.err);
  EXPECT_TRUE(tree.exists("def.txt"));
}

}  // namespace
