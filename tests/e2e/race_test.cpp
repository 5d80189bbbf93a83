// Races: an entry appears at the new name after the program has matched the
// old name and before it renames. The rename must fail with the usual
// message, and the newcomer (a file or a folder with a file in it) must keep
// its content; nothing is recorded for the undo script.
//
// The program is held in that window without timing luck: with questions,
// it waits at the change's " (y/n): " until the test has made the newcomer
// and typed y; with /Y, its standard error is a full pipe, so it stops in
// the write of the change line, which comes after the match and before the
// rename, until the test has made the newcomer and empties the pipe.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/e2e_harness.h"
#include "tests/e2e/run_e2e.h"

namespace {

using run_e2e::changeLine;

struct RaceCase {
  const char* label;
  bool bEntryIsFolder;
  bool bNewcomerIsFolder;
};

void PrintTo(const RaceCase& race, std::ostream* pOut) { *pOut << race.label; }

class Race : public testing::TestWithParam<RaceCase> {
 protected:
  Race() {
    if (GetParam().bEntryIsFolder) {
      tree.writeFile("data/old/inner", "old content");
    } else {
      tree.writeFile("data/old", "old content");
    }
    tree.writeFile("rules.txt", "old\tnew\n");
  }

  std::vector<std::string> args(bool bNoPrompt) const {
    std::vector<std::string> vecArgs = {"/Q", GetParam().bEntryIsFolder ? "/D" : "/F", "/B:data",
                                        "/U:undo", "rules.txt"};
    if (bNoPrompt) vecArgs.insert(vecArgs.begin(), "/Y");
    return vecArgs;
  }

  void makeNewcomer() {
    if (GetParam().bNewcomerIsFolder) {
      tree.writeFile("data/new/keep", "newcomer");
    } else {
      tree.writeFile("data/new", "newcomer");
    }
  }

  // The rename failed as usual, and both entries are as they were.
  void expectNothingLost(const e2e::RunResult& result) {
    EXPECT_EQ(0, result.exitCode);
    EXPECT_EQ(1u, e2e::countOf(result.err,
                               e2e::expectText("ERROR: Failed to rename \"old\" to \"new\"\n")))
        << result.err;
    EXPECT_EQ("newcomer",
              tree.readFile(GetParam().bNewcomerIsFolder ? "data/new/keep" : "data/new"));
    EXPECT_EQ("old content",
              tree.readFile(GetParam().bEntryIsFolder ? "data/old/inner" : "data/old"));
    std::string strUndo = tree.readFile("undo");
    EXPECT_EQ(0u, e2e::countOf(strUndo, "move ") + e2e::countOf(strUndo, "mv ")) << strUndo;
  }

  e2e::TempTree tree;
};

TEST_P(Race, NewcomerAfterTheQuestionIsNeverOverwritten) {
  e2e::PtySession session(args(false), tree.root());
  ASSERT_TRUE(session.waitForStderr(changeLine("old", "new") + " (y/n): ")) << session.stderrText();
  makeNewcomer();
  session.sendKeys("y");
  e2e::RunResult result;
  result.exitCode = session.finish();
  result.err = session.stderrText();
  expectNothingLost(result);
}

TEST_P(Race, NewcomerWhileTheChangeLineIsWrittenIsNeverOverwritten) {
  e2e::HeldStderrRun run(args(true), tree.root());
  if (!run.waitUntilHeld()) {
    // Natively the write always blocks; a launcher might write pipes from
    // another process or without blocking, and then the window cannot be held.
    std::string strWhy =
        "the program never waited in a write to its standard error: " + run.release().err;
    if (!e2e::targetPlatform().bWindows) FAIL() << strWhy;
    GTEST_SKIP() << strWhy;
  }
  makeNewcomer();
  e2e::RunResult result = run.release();
  // Held at the first byte it wrote: the change line, after the match.
  EXPECT_EQ(0u, result.err.find(e2e::expectText(changeLine("old", "new")))) << result.err;
  expectNothingLost(result);
}

INSTANTIATE_TEST_SUITE_P(Entries, Race,
                         testing::Values(RaceCase{"FileMeetsFile", false, false},
                                         RaceCase{"FileMeetsFolder", false, true},
                                         RaceCase{"FolderMeetsFile", true, false},
                                         RaceCase{"FolderMeetsFolder", true, true}),
                         [](const testing::TestParamInfo<RaceCase>& info) {
                           return info.param.label;
                         });

}  // namespace
