// Interrupted runs. Whatever stops a run early - the Ctrl-C key at a
// question, SIGINT, SIGTERM or SIGHUP in the middle of a long walk - every
// rename already done must be in the undo script, running that script must
// give the tree back exactly, the terminal must be left in line mode, and
// the exit code is 1 with a line saying why. A run killed without warning
// (SIGKILL) leaves an undo file that moves back every rename before its last
// checkpoint.
//
// Natively a typed Ctrl-C reaches the program as SIGINT from the terminal.
// Under wine it reaches the console: at a question as the key 3, during the
// walk as the console's Ctrl-C event; wine turns SIGINT into that event too.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/e2e_harness.h"
#include "tests/e2e/run_e2e.h"

namespace {

using e2e::expectText;
using run_e2e::undoMoves;
using run_e2e::undoScriptName;

const char kProceed[] = "\nProceed (y/n)?";
const char kChangeQuestion[] = " (y/n): ";
const char kInterrupted[] = "\nInterrupted.\n";
const char kCtrlC[] = "\x03";

// How an interrupt reaches the program: the Ctrl-C key typed on its
// terminal (nSignal 0), or a signal sent to it.
struct Interrupt {
  const char* label;
  int nSignal;
};

void PrintTo(const Interrupt& interrupt, std::ostream* pOut) { *pOut << interrupt.label; }

std::string interruptName(const testing::TestParamInfo<Interrupt>& info) {
  return info.param.label;
}

// A Windows program knows no SIGTERM or SIGHUP: wine ends the process on
// them without telling it.
bool canDeliver(const Interrupt& interrupt) {
  return !e2e::targetPlatform().bWindows || interrupt.nSignal == 0 ||
         interrupt.nSignal == SIGINT;
}

void deliver(e2e::PtySession& session, const Interrupt& interrupt) {
  if (interrupt.nSignal == 0) {
    session.sendKeys(kCtrlC);
  } else {
    session.sendSignal(interrupt.nSignal);
  }
}

// The number before " file(s) renamed." in the summary; -1 without one.
int summaryCount(const std::string& strOut) {
  size_t nAt = strOut.find(" file(s) renamed.");
  if (nAt == std::string::npos) return -1;
  size_t nStart = strOut.rfind('\n', nAt);
  nStart = nStart == std::string::npos ? 0 : nStart + 1;
  return std::stoi(strOut.substr(nStart, nAt - nStart));
}

class Interrupted : public testing::TestWithParam<Interrupt> {
 protected:
  void SetUp() override {
    if (!canDeliver(GetParam())) {
      GTEST_SKIP() << "a Windows program has no such signal; wine just ends it";
    }
  }

  e2e::TempTree tree;
};

// Two files, each with a rule of its own; the first change offered is
// confirmed, the interrupt comes at the second.
TEST_P(Interrupted, AtTheSecondChangeKeepsTheFirstInTheUndoScript) {
  tree.writeFile("work/one", "1");
  tree.writeFile("work/two", "2");
  tree.writeFile("rules.txt", "one\tuno\ntwo\tdos\n");
  std::map<std::string, std::string> mapBefore = run_e2e::entriesUnder(tree.read(), "work/");

  e2e::PtySession session({"/F", "/B:work", "/U:" + undoScriptName(), "rules.txt"}, tree.root());
  ASSERT_TRUE(session.waitForStderr(kProceed)) << session.stderrText();
  session.sendKeys("y");
  ASSERT_TRUE(session.waitForStderr(kChangeQuestion)) << session.stderrText();
  session.sendKeys("y");
  ASSERT_TRUE(session.waitForStderr(kChangeQuestion, e2e::kDefaultTimeout, 2))
      << session.stderrText();
  deliver(session, GetParam());
  EXPECT_EQ(1, session.finish());

  std::string strErr = session.stderrText();
  EXPECT_TRUE(e2e::endsWith(strErr, expectText(std::string(kChangeQuestion) + "\n" +
                                                kInterrupted)))
      << strErr;
  EXPECT_EQ(1, summaryCount(session.stdoutText())) << session.stdoutText();
  EXPECT_EQ(1u, undoMoves(tree.readFile(undoScriptName())));
  // Exactly one of the two was renamed, whichever the walk met first.
  bool bOneRenamed = tree.exists("work/uno") && !tree.exists("work/one");
  bool bTwoRenamed = tree.exists("work/dos") && !tree.exists("work/two");
  EXPECT_NE(bOneRenamed, bTwoRenamed);
  if (!e2e::targetPlatform().bWindows) {
    EXPECT_TRUE(session.terminalInLineMode());
  }
  run_e2e::expectUndoRestores(tree, mapBefore);
}

// Before anything was renamed: the undo file is not even opened yet.
TEST_P(Interrupted, AtProceedEndsWithOneAndRenamesNothing) {
  tree.writeFile("work/one", "1");
  tree.writeFile("rules.txt", "one\tuno\n");
  e2e::PtySession session({"/F", "/P", "/B:work", "/U:undo-file", "rules.txt"}, tree.root());
  ASSERT_TRUE(session.waitForStderr(kProceed));
  deliver(session, GetParam());
  EXPECT_EQ(1, session.finish());
  EXPECT_TRUE(e2e::endsWith(session.stderrText(), expectText("\nProceed (y/n)?\n" +
                                                             std::string(kInterrupted))))
      << session.stderrText();
  EXPECT_EQ("", session.stdoutText());
  EXPECT_TRUE(tree.exists("work/one"));
  EXPECT_FALSE(tree.exists("undo-file"));
  if (!e2e::targetPlatform().bWindows) {
    EXPECT_TRUE(session.terminalInLineMode());
  }
}

TEST_P(Interrupted, AtAWarningEndsWithOne) {
  tree.writeFile("rules.txt", "one\tuno\n");
  e2e::PtySession session({"/F", "rules.txt"}, tree.root());
  ASSERT_TRUE(session.waitForStderr("Continue anyway? (y/n): "));
  deliver(session, GetParam());
  EXPECT_EQ(1, session.finish());
  EXPECT_TRUE(e2e::endsWith(session.stderrText(),
                            expectText("Continue anyway? (y/n): \n" + std::string(kInterrupted))))
      << session.stderrText();
}

INSTANTIATE_TEST_SUITE_P(
    ByKeyOrSignal, Interrupted,
    testing::Values(Interrupt{"CtrlCKey", 0}, Interrupt{"Sigint", SIGINT},
                    Interrupt{"Sigterm", SIGTERM}, Interrupt{"Sighup", SIGHUP}),
    interruptName);

// The walk offers a folder after its content; an interrupt inside it ends
// the walk before the folder itself is asked about.
TEST(InterruptedWalk, InsideAFolderStopsBeforeTheFolderIsOffered) {
  e2e::TempTree tree;
  tree.writeFile("work/sub/file", "1");
  tree.writeFile("rules.txt", "file\tfile2\nsub\tsub2\n");
  e2e::PtySession session({"/R", "/F", "/D", "/B:work", "/U:" + undoScriptName(), "rules.txt"},
                          tree.root());
  ASSERT_TRUE(session.waitForStderr(kProceed));
  session.sendKeys("y");
  ASSERT_TRUE(session.waitForStderr("\"file\" ==> \"file2\"" + std::string(kChangeQuestion)))
      << session.stderrText();
  session.sendKeys(kCtrlC);
  EXPECT_EQ(1, session.finish());
  EXPECT_EQ(std::string::npos, session.stderrText().find("\"sub\" ==> ")) << session.stderrText();
  EXPECT_TRUE(tree.exists("work/sub/file"));
  EXPECT_EQ(0u, undoMoves(tree.readFile(undoScriptName())));
}

// A /Y run over 10 000 files, one per folder so that a single rule renames
// them all, stopped once some changes are on the screen.
class InterruptedLongRun : public testing::Test {
 protected:
  static constexpr int kFiles = 10000;

  void SetUp() override {
    char szName[32];
    for (int nFile = 0; nFile < kFiles; ++nFile) {
      std::snprintf(szName, sizeof szName, "work/d%05d/item", nFile);
      tree.writeFile(szName, std::to_string(nFile));
    }
    tree.writeFile("rules.txt", "item\tdone\n");
  }

  e2e::TempTree tree;
};

TEST_F(InterruptedLongRun, EveryRenameDoneIsInTheUndoScript) {
  std::map<std::string, std::string> mapBefore = run_e2e::entriesUnder(tree.read(), "work/");
  // /P as well: an interrupted run must end without waiting for a key.
  e2e::PtySession session({"/R", "/F", "/Y", "/P", "/B:work", "/U:" + undoScriptName(),
                           "rules.txt"},
                          tree.root());
  ASSERT_TRUE(session.waitForStderr("==> ", 60, 50)) << session.stderrText();
  if (e2e::targetPlatform().bWindows) {
    session.sendKeys(kCtrlC);  // the console's Ctrl-C event
  } else {
    session.sendSignal(SIGTERM);
  }
  EXPECT_EQ(1, session.finish(120));

  std::map<std::string, std::string> mapAfter = run_e2e::entriesUnder(tree.read(), "work/");
  int nRenamed = 0;
  for (const auto& entry : mapAfter) {
    if (e2e::endsWith(entry.first, "/done")) ++nRenamed;
  }
  EXPECT_GE(nRenamed, 50);
  EXPECT_LT(nRenamed, kFiles) << "the run ended before the interrupt came";
  EXPECT_EQ(nRenamed, summaryCount(session.stdoutText()));
  EXPECT_EQ(static_cast<size_t>(nRenamed), undoMoves(tree.readFile(undoScriptName())));
  EXPECT_TRUE(e2e::endsWith(session.stderrText(), expectText(kInterrupted)));
  run_e2e::expectUndoRestores(tree, mapBefore);
}

// The run was complete; the interrupt only cuts the pause short.
TEST(InterruptedPause, OnlyEndsThePause) {
  e2e::TempTree tree;
  tree.writeFile("rules.txt", "qqqq\tx\n");
  e2e::PtySession session({"/F", "/Y", "/P", "/U:undo-file", "rules.txt"}, tree.root());
  ASSERT_TRUE(session.waitForStderr("Press any key to continue . . .\n"));
  ASSERT_TRUE(session.waitForRawMode());
  session.sendSignal(SIGINT);
  EXPECT_EQ(0, session.finish());
  EXPECT_EQ(std::string::npos, session.stderrText().find("Interrupted.")) << session.stderrText();
  if (!e2e::targetPlatform().bWindows) {
    EXPECT_TRUE(session.terminalInLineMode());
  }
}

// ---------------------------------------------------------------------------
// Killed without warning, as the out-of-memory killer or a power cut ends a
// run: the undo file holds, whole, every rename before the last checkpoint.

// A run with questions writes one after every rename.
TEST(KilledRun, AtAQuestionLeavesEveryConfirmedRenameInTheUndoFile) {
  e2e::TempTree tree;
  tree.writeFile("work/one", "1");
  tree.writeFile("work/two", "2");
  tree.writeFile("rules.txt", "one\tuno\ntwo\tdos\n");
  std::map<std::string, std::string> mapBefore = run_e2e::entriesUnder(tree.read(), "work/");
  e2e::PtySession session({"/F", "/Q", "/B:work", "/U:" + undoScriptName(), "rules.txt"},
                          tree.root());
  ASSERT_TRUE(session.waitForStderr(kChangeQuestion)) << session.stderrText();
  session.sendKeys("y");
  ASSERT_TRUE(session.waitForStderr(kChangeQuestion, e2e::kDefaultTimeout, 2));
  session.sendSignal(SIGKILL);
  session.finish();
  EXPECT_EQ(1u, undoMoves(tree.readFile(undoScriptName())));
  run_e2e::expectUndoRestores(tree, mapBefore);
}

// A /Y run over 300 folders, held at the write of a change line (between a
// match and its rename) and let go after more than a second, so that its
// next rename brings a checkpoint; killed, in the middle of its renames,
// after the given number of them. The long names keep the renames a page
// of the pipe lets through few.
class KilledLongRun : public testing::TestWithParam<int> {
 protected:
  static constexpr char kItem[] = "photo of a long summer day at the sea.jpg";
  static constexpr char kDone[] = "renamed photo of a long summer day at the sea.jpg";

  static size_t renamed(const e2e::TempTree& tree) {
    size_t nRenamed = 0;
    for (const auto& entry : tree.read()) nRenamed += e2e::endsWith(entry.first, kDone);
    return nRenamed;
  }
};

TEST_P(KilledLongRun, UndoFileMovesBackEveryRenameBeforeTheLastCheckpoint) {
  if (e2e::targetPlatform().bWindows) GTEST_SKIP() << "a POSIX signal";
  e2e::TempTree tree;
  char szName[32];
  for (int nFile = 0; nFile < 300; ++nFile) {
    std::snprintf(szName, sizeof szName, "work/d%04d/", nFile);
    tree.writeFile(szName + std::string(kItem), std::to_string(nFile));
  }
  tree.writeFile("rules.txt", std::string("summer\t") + kDone + "\n");
  std::map<std::string, std::string> mapBefore = tree.read();
  size_t nBeforeCheckpoint = 0;
  {
    e2e::HeldStderrRun run({"/R", "/F", "/Y", "/Q", "/B:work", "/U:undo.sh", "rules.txt"},
                           tree.root());
    ASSERT_TRUE(run.waitUntilHeld());
    for (int nCheckpoint = 0; nCheckpoint < GetParam(); ++nCheckpoint) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1100));
      nBeforeCheckpoint = renamed(tree);
      run.releaseSome(static_cast<size_t>(sysconf(_SC_PAGESIZE)));
    }
    // The second rename after that comes after the checkpoint.
    for (int nWait = 0; nWait < 1000 && renamed(tree) < nBeforeCheckpoint + 2; ++nWait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }  // the run's end kills the program with SIGKILL
  size_t nRenamed = renamed(tree);
  ASSERT_GT(nRenamed, nBeforeCheckpoint + 1);
  EXPECT_EQ(nBeforeCheckpoint + 1, undoMoves(tree.readFile("undo.sh")));
  e2e::TempTree logs;
  EXPECT_EQ(0, run_e2e::runUndoScript(tree.root(), "undo.sh", logs.hostPath("log")));
  EXPECT_EQ(nRenamed - nBeforeCheckpoint - 1, renamed(tree));
  // Nothing else moved, and no file of the checkpoints was left beside it.
  std::map<std::string, std::string> mapUndone;
  for (const auto& entry : tree.read()) {
    std::string strPath = entry.first;
    if (e2e::endsWith(strPath, kDone)) strPath.replace(strPath.rfind('/') + 1, -1, kItem);
    if (strPath != "undo.sh") mapUndone[strPath] = entry.second;
  }
  EXPECT_EQ(mapBefore, mapUndone);
}

INSTANTIATE_TEST_SUITE_P(AfterCheckpoints, KilledLongRun, testing::Values(1, 3));

// SIGQUIT still ends the process at once, but not with the terminal raw.
TEST(QuitSignal, DuringAQuestionRestoresTheTerminal) {
  if (e2e::targetPlatform().bWindows) GTEST_SKIP() << "a POSIX signal and terminal mode";
  e2e::TempTree tree;
  tree.writeFile("rules.txt", "qqqq\tx\n");
  e2e::PtySession session({"/F", "/U:undo-file", "rules.txt"}, tree.root());
  ASSERT_TRUE(session.waitForStderr(kProceed));
  ASSERT_TRUE(session.waitForRawMode());
  session.sendSignal(SIGQUIT);
  EXPECT_EQ(128 + SIGQUIT, session.finish());
  EXPECT_TRUE(session.terminalInLineMode());
}

}  // namespace
