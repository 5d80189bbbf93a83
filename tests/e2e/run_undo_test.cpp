// The undo script as a user meets it: its exact bytes, and running it with
// the platform's own interpreter brings back the tree exactly as it was,
// after renames of files inside folders and then of the folders themselves,
// with names that the interpreter would otherwise take apart.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_harness.h"
#include "tests/e2e/run_e2e.h"

namespace {

using e2e::expectText;
using run_e2e::shownPath;

class RunUndo : public testing::Test {
 protected:
  e2e::RunResult runWithUndo(const std::string& strScript) {
    tree.writeFile("rules.txt", strScript);
    return e2e::runMorvane({"/Q", "/Y", "/F", "/D", "/R", "/U:" + run_e2e::undoScriptName(), "rules.txt"}, tree.root());
  }

  // The runs start in the tree's root; the entries to rename live in work/.
  std::map<std::string, std::string> workTree() const {
    return run_e2e::entriesUnder(tree.read(), "work/");
  }

  // Runs the undo script and checks that it restored mapBefore exactly.
  void undoAndCompare(const std::map<std::string, std::string>& mapBefore) {
    std::string strLog = undoLog.hostPath("undo.log");
    int nStatus = run_e2e::runUndoScript(tree.root(), run_e2e::undoScriptName(), strLog);
    EXPECT_EQ(0, nStatus) << e2e::readWholeFile(strLog);
    EXPECT_EQ(mapBefore, workTree()) << e2e::readWholeFile(strLog);
  }

  e2e::TempTree tree;
  e2e::TempTree undoLog;
};

TEST_F(RunUndo, RunThatRenamesNothingWritesOnlyTheFrame) {
  tree.writeFile("work/a", "");
  e2e::RunResult result = runWithUndo("qzqz\tx\n");
  EXPECT_EQ(0, result.exitCode);
  std::string strExpected = e2e::targetPlatform().bWindows ? "@echo off\npause\n" : "#!/bin/sh\n";
  EXPECT_EQ(expectText(strExpected), tree.readFile(run_e2e::undoScriptName()));
}

TEST_F(RunUndo, ScriptMovesTheFolderBackBeforeItsContents) {
  tree.writeFile("work/folder one/file a.txt", "content");
  e2e::RunResult result = runWithUndo("file\tFILE b.txt\nfolder\tFOLDER two\n");
  ASSERT_EQ(0, result.exitCode) << result.err;
  std::string strFolderNew = shownPath("work/FOLDER two");
  std::string strFolderOld = shownPath("work/folder one");
  std::string strFileNew = shownPath("work/folder one/FILE b.txt");
  std::string strFileOld = shownPath("work/folder one/file a.txt");
  std::string strExpected;
  if (e2e::targetPlatform().bWindows) {
    strExpected = "@echo off\n"
                  "echo \"FOLDER two\" \xF2 \"folder one\"\n"
                  "move /-Y \"" + strFolderNew + "\" \"" + strFolderOld + "\"\n"
                  "echo \"FILE b.txt\" \xF2 \"file a.txt\"\n"
                  "move /-Y \"" + strFileNew + "\" \"" + strFileOld + "\"\n"
                  "pause\n";
  } else {
    strExpected = "#!/bin/sh\n"
                  "printf '%s\\n' '\"FOLDER two\" -> \"folder one\"'\n"
                  "mv -i -- '" + strFolderNew + "' '" + strFolderOld + "'\n"
                  "printf '%s\\n' '\"FILE b.txt\" -> \"file a.txt\"'\n"
                  "mv -i -- '" + strFileNew + "' '" + strFileOld + "'\n";
  }
  EXPECT_EQ(expectText(strExpected), tree.readFile(run_e2e::undoScriptName()));
}

// Names that a careless script would break: blanks, quotes, ampersands,
// percent and dollar signs, carets and exclamation marks everywhere; on
// POSIX also backslashes, double quotes and a newline.
TEST_F(RunUndo, RunningTheScriptRestoresTheTreeExactly) {
  bool bPosix = !e2e::targetPlatform().bWindows;
  // A script line cannot hold a newline, so only old names carry one.
  std::string strPosixTarget = bPosix ? " back\\slash \"dq\"" : "";
  std::string strPosixOnly = bPosix ? strPosixTarget + "\nline" : "";
  tree.writeFile("work/K1x a&b %PATH% $HOME 'q'.txt", "one");
  tree.writeFile("work/dir K2x & 50% !x! ^c/K3x it's $1 %%.dat", "three");
  tree.writeFile("work/dir K2x & 50% !x! ^c/sub K4x/K5x deep" + strPosixOnly, "five");
  tree.writeFile("work/untouched %x%", "same");
  tree.makeFolder("work/empty K6x $(ls)");
  std::map<std::string, std::string> mapBefore = workTree();

  e2e::RunResult result = runWithUndo(
      "K1x\tnew %TEMP% & $USER 'one'.txt\n"
      "K2x\tD %CD% & 'two' ^!\n"
      "K3x\tthree $((1+1)) %%\n"
      "K4x\tS4 & %4 $4\n"
      "K5x\tfive;`echo hi`" + strPosixTarget + "\n"
      "K6x\t%OS% & '6'\n");
  ASSERT_EQ(0, result.exitCode) << result.err;
  EXPECT_EQ("three", tree.readFile("work/D %CD% & 'two' ^!/three $((1+1)) %%"));
  EXPECT_EQ("five", tree.readFile("work/D %CD% & 'two' ^!/S4 & %4 $4/five;`echo hi`" +
                                  strPosixTarget));
  EXPECT_EQ("one", tree.readFile("work/new %TEMP% & $USER 'one'.txt"));
  EXPECT_TRUE(tree.exists("work/%OS% & '6'"));

  undoAndCompare(mapBefore);
}

// The next camera import brings a new IMG_0001.JPG: the move back asks
// before it would overwrite it, and keeps both on "n".
TEST_F(RunUndo, ScriptAsksBeforeOverwritingAnEntryThatTookAnOldName) {
  tree.writeFile("work/IMG_0001.JPG", "first import");
  ASSERT_EQ(0, runWithUndo("IMG_0001\tbeach.jpg\n").exitCode);
  tree.writeFile("work/IMG_0001.JPG", "next import");
  undoLog.writeFile("answers", "n\n");
  std::string strLog = undoLog.hostPath("undo.log");
  run_e2e::runUndoScript(tree.root(), run_e2e::undoScriptName(), strLog,
                         undoLog.hostPath("answers"));
  EXPECT_EQ("next import", tree.readFile("work/IMG_0001.JPG")) << e2e::readWholeFile(strLog);
  EXPECT_EQ("first import", tree.readFile("work/beach.jpg"));
}

TEST_F(RunUndo, EntryRenamedInTwoStepsComesBackInTwoSteps) {
  // A run offers each entry once, so two renames of one entry take two
  // runs; their scripts, run newest first, take it back step by step.
  tree.writeFile("work/a1", "A");
  e2e::RunResult first = runWithUndo("a1\tb2\n");
  ASSERT_EQ(0, first.exitCode);
  std::string strFirstUndo = tree.readFile(run_e2e::undoScriptName());
  std::map<std::string, std::string> mapMiddle = workTree();
  e2e::RunResult second = runWithUndo("b2\tc3\n");
  ASSERT_EQ(0, second.exitCode);
  EXPECT_EQ("A", tree.readFile("work/c3"));
  undoAndCompare(mapMiddle);
  tree.writeFile(run_e2e::undoScriptName(), strFirstUndo);
  undoAndCompare({{"work/", ""}, {"work/a1", "A"}});
}

}  // namespace
