// Renaming as a user meets it: the per-change lines with and without the
// question, the answers Y, N and a wrong key, a rename that fails because the
// new name is taken (nothing is ever overwritten), and /X with a declined
// change. A second entry failing on a name the first one took, and /X after a
// rename, are pinned by the renamer's unit tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/e2e_harness.h"
#include "tests/e2e/run_e2e.h"

namespace {

using e2e::expectText;
using run_e2e::changeLine;

class RunRename : public testing::Test {
 protected:
  e2e::RunResult runQuiet(const std::string& strScript) {
    tree.writeFile("rules.txt", strScript);
    return e2e::runMorvane({"/Q", "/Y", "/F", "/B:data", "/U:undo", "rules.txt"}, tree.root());
  }

  // A quiet run with an undo file asks nothing but the per-change question.
  std::vector<std::string> askingArgs() const {
    return {"/Q", "/F", "/B:data", "/U:undo", "rules.txt"};
  }

  // The number of renames the undo script would reverse.
  size_t undoMoves() const {
    return e2e::countOf(tree.readFile("undo"),
                        e2e::targetPlatform().bWindows ? "\nmove " : "\nmv ");
  }

  e2e::TempTree tree;
};

const char kQuestion[] = " (y/n): ";

struct AnswerCase {
  const char* label;
  std::vector<std::string> keys;  // typed one at a time, each after a question
  bool bRenamed;
};

void PrintTo(const AnswerCase& answer, std::ostream* pOut) { *pOut << answer.label; }

class PerChangeAnswer : public RunRename, public testing::WithParamInterface<AnswerCase> {};

// Every question ends its line when answered; a wrong key asks again.
TEST_P(PerChangeAnswer, DecidesTheRenameAndItsUndoRecord) {
  const AnswerCase& answer = GetParam();
  tree.writeFile("rules.txt", "q1\tanswered\n");
  tree.writeFile("data/q1", "1");
  e2e::PtySession session(askingArgs(), tree.root());
  std::string strExpected = changeLine("q1", "answered");
  for (const std::string& strKey : answer.keys) {
    strExpected += kQuestion;
    ASSERT_TRUE(session.waitForStderr(strExpected)) << session.stderrText();
    session.sendKeys(strKey);
    strExpected += "\n";
  }
  EXPECT_EQ(0, session.finish());
  EXPECT_EQ(expectText(strExpected), session.stderrText());
  EXPECT_EQ(answer.bRenamed ? "1" : "", tree.readFile("data/answered"));
  EXPECT_EQ(!answer.bRenamed, tree.exists("data/q1"));
  EXPECT_EQ(answer.bRenamed ? 1u : 0u, undoMoves());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PerChangeAnswer,
    // Both cases of both keys are tried at the warnings and at Proceed.
    testing::Values(AnswerCase{"LowerY", {"y"}, true}, AnswerCase{"UpperN", {"N"}, false},
                    AnswerCase{"WrongKeyThenY", {"x", "y"}, true}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.label); });

TEST_F(RunRename, FailureAfterTheQuestionStandsOnItsOwnLine) {
  tree.writeFile("rules.txt", "src\tdst\n");
  tree.writeFile("data/src", "new");
  tree.writeFile("data/dst", "precious");
  e2e::PtySession session(askingArgs(), tree.root());
  ASSERT_TRUE(session.waitForStderr(changeLine("src", "dst") + kQuestion));
  session.sendKeys("y");
  EXPECT_EQ(0, session.finish());
  EXPECT_EQ(expectText(changeLine("src", "dst") + kQuestion +
                       "\nERROR: Failed to rename \"src\" to \"dst\"\n"),
            session.stderrText());
}

TEST_F(RunRename, ExistingEntryIsNeverOverwritten) {
  tree.writeFile("data/src", "new");
  tree.writeFile("data/dst", "precious");
  e2e::RunResult result = runQuiet("src\tdst\n");
  EXPECT_EQ(0, result.exitCode);
  // With /Y the failure continues the open change line.
  EXPECT_EQ(expectText(changeLine("src", "dst") + "ERROR: Failed to rename \"src\" to \"dst\"\n"),
            result.err);
  EXPECT_EQ("precious", tree.readFile("data/dst"));
  EXPECT_EQ("new", tree.readFile("data/src"));
  EXPECT_EQ(0u, undoMoves());
}

TEST_F(RunRename, DropUsedRuleRemovesADeclinedRuleToo) {
  tree.writeFile("rules.txt", "x\tfirst\n");
  tree.writeFile("data/x1", "");
  tree.writeFile("data/x2", "");
  std::vector<std::string> vecArgs = askingArgs();
  vecArgs.insert(vecArgs.begin(), "/X");
  e2e::PtySession session(vecArgs, tree.root());
  ASSERT_TRUE(session.waitForStderr(kQuestion));
  session.sendKeys("n");
  EXPECT_EQ(0, session.finish());
  // The second entry meets an empty rule list: no second line, no question.
  std::string strErr = session.stderrText();
  EXPECT_EQ(strErr.find("==>"), strErr.rfind("==>"));
  EXPECT_NE(std::string::npos, strErr.find("==>"));
  EXPECT_TRUE(tree.exists("data/x1"));
  EXPECT_TRUE(tree.exists("data/x2"));
}

}  // namespace
