// Renaming as a user meets it: the per-change lines with and without the
// question, the answers Y, N and a wrong key, renames that fail because the
// new name is taken (nothing is ever overwritten), and /X.
#include <gtest/gtest.h>

#include <set>

#include "tests/e2e/e2e_harness.h"
#include "tests/e2e/run_e2e.h"

namespace {

using e2e::expectText;
using run_e2e::changeLine;

class RunRename : public testing::Test {
 protected:
  e2e::RunResult runQuiet(const std::string& strScript, std::vector<std::string> vecArgs = {}) {
    tree.writeFile("rules.txt", strScript);
    vecArgs.insert(vecArgs.end(), {"/Q", "/Y", "/F", "/B:data", "/U:undo", "rules.txt"});
    return e2e::runMorvane(vecArgs, tree.root());
  }

  // A quiet run with an undo file asks nothing but the per-change question.
  std::vector<std::string> askingArgs() const {
    return {"/Q", "/F", "/B:data", "/U:undo", "rules.txt"};
  }

  // The number of renames the undo script would reverse.
  size_t undoMoves() const {
    std::string strScript = tree.readFile("undo");
    std::string strMove = e2e::targetPlatform().bWindows ? "\nmove " : "\nmv ";
    size_t nCount = 0;
    for (size_t nAt = strScript.find(strMove); nAt != std::string::npos;
         nAt = strScript.find(strMove, nAt + 1)) {
      ++nCount;
    }
    return nCount;
  }

  e2e::TempTree tree;
};

const char kQuestion[] = " (y/n): ";

TEST_F(RunRename, AnsweringYesRenames) {
  tree.writeFile("rules.txt", "q1\tanswered\n");
  tree.writeFile("data/q1", "1");
  e2e::PtySession session(askingArgs(), tree.root());
  ASSERT_TRUE(session.waitForStderr(changeLine("q1", "answered") + kQuestion)) << session.stderrText();
  session.sendKeys("y");
  EXPECT_EQ(0, session.finish());
  EXPECT_EQ(expectText(changeLine("q1", "answered") + kQuestion + "\n"), session.stderrText());
  EXPECT_EQ("1", tree.readFile("data/answered"));
  EXPECT_EQ(1u, undoMoves());
}

TEST_F(RunRename, AnsweringNoLeavesTheEntryAndRecordsNothing) {
  tree.writeFile("rules.txt", "q1\tanswered\n");
  tree.writeFile("data/q1", "1");
  e2e::PtySession session(askingArgs(), tree.root());
  ASSERT_TRUE(session.waitForStderr(changeLine("q1", "answered") + kQuestion));
  session.sendKeys("N");
  EXPECT_EQ(0, session.finish());
  EXPECT_EQ(expectText(changeLine("q1", "answered") + kQuestion + "\n"), session.stderrText());
  EXPECT_TRUE(tree.exists("data/q1"));
  EXPECT_EQ(0u, undoMoves());
}

TEST_F(RunRename, WrongKeyRepeatsTheQuestionOnANewLine) {
  tree.writeFile("rules.txt", "q1\tanswered\n");
  tree.writeFile("data/q1", "1");
  e2e::PtySession session(askingArgs(), tree.root());
  ASSERT_TRUE(session.waitForStderr(changeLine("q1", "answered") + kQuestion));
  session.sendKeys("x");
  ASSERT_TRUE(session.waitForStderr(std::string(kQuestion) + "\n" + kQuestion));
  session.sendKeys("y");
  EXPECT_EQ(0, session.finish());
  EXPECT_EQ(expectText(changeLine("q1", "answered") + kQuestion + "\n" + kQuestion + "\n"),
            session.stderrText());
  EXPECT_TRUE(tree.exists("data/answered"));
}

TEST_F(RunRename, FailureAfterTheQuestionStandsOnItsOwnLine) {
  tree.writeFile("rules.txt", "src\tdst\n");
  tree.writeFile("data/src", "new");
  tree.writeFile("data/dst", "precious");
  e2e::PtySession session({"/Q", "/F", "/B:data", "/U:undo", "rules.txt"}, tree.root());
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

TEST_F(RunRename, SecondEntryMeetingTheSameNewNameFails) {
  tree.writeFile("data/dup1", "one");
  tree.writeFile("data/dup2", "two");
  e2e::RunResult result = runQuiet("dup\tsame\n");
  EXPECT_EQ(0, result.exitCode);
  // Which entry comes first is the platform's order; the other one fails.
  std::string strWinner = tree.exists("data/dup1") ? "dup2" : "dup1";
  std::string strLoser = strWinner == "dup1" ? "dup2" : "dup1";
  EXPECT_EQ(expectText(changeLine(strWinner, "same") + changeLine(strLoser, "same") +
                       "ERROR: Failed to rename \"" + strLoser + "\" to \"same\"\n"),
            result.err);
  EXPECT_EQ(strWinner == "dup1" ? "one" : "two", tree.readFile("data/same"));
  EXPECT_EQ(strLoser == "dup1" ? "one" : "two", tree.readFile("data/" + strLoser));
  EXPECT_EQ(1u, undoMoves());
}

TEST_F(RunRename, DropUsedRuleServesOnlyTheFirstMatchingEntry) {
  tree.writeFile("data/x1", "");
  tree.writeFile("data/x2", "");
  tree.writeFile("data/x3", "");
  e2e::RunResult result = runQuiet("x\tfirst\nx\tsecond\n", {"/X"});
  EXPECT_EQ(0, result.exitCode);
  std::set<std::string> setNames;
  for (const auto& entry : tree.read()) {
    bool bInData = entry.first.size() > 5 && entry.first.compare(0, 5, "data/") == 0;
    if (bInData) setNames.insert(entry.first.substr(5));
  }
  ASSERT_EQ(3u, setNames.size());
  EXPECT_EQ(1u, setNames.count("first"));
  EXPECT_EQ(1u, setNames.count("second"));
  EXPECT_EQ(2u, undoMoves());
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
