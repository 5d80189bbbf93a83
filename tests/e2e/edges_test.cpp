// The edges of a run: a target that would leave its folder, a script that
// is a folder, a FIFO, a terminal or /dev/zero, an interrupt while a long
// pattern compiles, hard links, the undo file inside the walk or naming the
// script, a closed pipe, and a name that could drive the terminal. Each
// must end with the usual message and exit code, leave every entry where
// it belongs and keep the undo script whole.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/e2e_harness.h"
#include "tests/e2e/run_e2e.h"

namespace {

using e2e::expectText;
using run_e2e::changeLine;
using Tree = std::map<std::string, std::string>;

#define SKIP_UNDER_WINE() \
  if (e2e::targetPlatform().bWindows) GTEST_SKIP() << "an edge of the POSIX program"

const char kEmptyShellUndo[] = "#!/bin/sh\n";

// Runs the undo script from the tree's root and compares work/ with mapBefore.
void expectUndoRestores(const e2e::TempTree& tree, const Tree& mapBefore) {
  e2e::TempTree logs;
  std::string strLog = logs.hostPath("undo.log");
  EXPECT_EQ(0, run_e2e::runUndoScript(tree.root(), run_e2e::undoScriptName(), strLog))
      << e2e::readWholeFile(strLog);
  EXPECT_EQ(mapBefore, run_e2e::entriesUnder(tree.read(), "work/"));
}

// ---------------------------------------------------------------------------
// A new name that would move the entry elsewhere fails like any rename.

class TargetOutsideItsFolder : public testing::TestWithParam<std::string> {};

TEST_P(TargetOutsideItsFolder, IsRefusedAndNothingMoves) {
  const std::string& strTarget = GetParam();
  if (!e2e::targetPlatform().bWindows && strTarget.find('\\') != std::string::npos) {
    GTEST_SKIP() << "a backslash is part of a POSIX name";
  }
  e2e::TempTree tree;
  tree.writeFile("work/afile", "a");
  tree.makeFolder("work/sub");
  Tree mapBefore = tree.read();
  e2e::RunResult result = e2e::runMorvane(
      {"/F", "/Y", "/B:work", "/U:" + run_e2e::undoScriptName(), "/E:afile", "/T:" + strTarget},
      tree.root());
  EXPECT_EQ(0, result.exitCode);
  EXPECT_NE(std::string::npos,
            result.err.find(expectText(changeLine("afile", strTarget) +
                                       "ERROR: Failed to rename \"afile\" to \"" + strTarget +
                                       "\"\n")))
      << result.err;
  EXPECT_NE(std::string::npos, result.out.find(expectText("\n0 file(s) renamed.\n")));
  EXPECT_EQ(0u, run_e2e::undoMoves(tree.readFile(run_e2e::undoScriptName())));
  tree.writeFile(run_e2e::undoScriptName(), "");
  mapBefore[run_e2e::undoScriptName()] = "";
  EXPECT_EQ(mapBefore, tree.read());
}

INSTANTIATE_TEST_SUITE_P(Targets, TargetOutsideItsFolder,
                         testing::Values("sub/moved", "../escaped", "sub\\moved", "..\\escaped"));

// ---------------------------------------------------------------------------
// Runs that must refuse or fail one change, with the whole tree afterwards.

struct EdgeRun {
  const char* label;
  std::function<void(e2e::TempTree&)> setUp;
  std::vector<std::string> vecArgs;
  int nExitCode;
  std::string strError;  // found on standard error
  Tree mapAfter;
};

void PrintTo(const EdgeRun& run, std::ostream* pOut) { *pOut << run.label; }

class Edge : public testing::TestWithParam<EdgeRun> {};

TEST_P(Edge, EndsAsExpectedAndLeavesTheTree) {
  SKIP_UNDER_WINE();
  e2e::TempTree tree;
  GetParam().setUp(tree);
  e2e::RunResult result = e2e::runMorvane(GetParam().vecArgs, tree.root());
  EXPECT_EQ(GetParam().nExitCode, result.exitCode);
  EXPECT_NE(std::string::npos, result.err.find(GetParam().strError)) << result.err;
  EXPECT_EQ(GetParam().mapAfter, tree.read());
}

void scriptFolder(e2e::TempTree& tree) { tree.makeFolder("sd"); }
void script(e2e::TempTree& tree) { tree.writeFile("r.txt", "a\tb\n"); }

INSTANTIATE_TEST_SUITE_P(
    Runs, Edge,
    testing::Values(
        EdgeRun{"FolderAsScript", scriptFolder, {"sd", "/F", "/Y", "/Q"}, 1,
                "ERROR: Failed to open script \"sd\"\n", {{"sd/", ""}}},
        EdgeRun{"FolderAsScriptWithExpression", scriptFolder,
                {"sd", "/E:zzz", "/T:b", "/F", "/Y", "/Q"}, 1,
                "ERROR: Failed to open script \"sd\"\n", {{"sd/", ""}}},
        EdgeRun{"HardLinksDifferingInCase",
                [](e2e::TempTree& tree) {
                  tree.writeFile("abc", "x");
                  ASSERT_EQ(0, link(tree.hostPath("abc").c_str(), tree.hostPath("ABC").c_str()));
                },
                {"/E:abc", "/T:ABC", "/F", "/Y", "/Q", "/U:u.sh"}, 0,
                "ERROR: Failed to rename \"abc\" to \"ABC\"\n",
                {{"abc", "x"}, {"ABC", "x"}, {"u.sh", kEmptyShellUndo}}},
        EdgeRun{"UndoFileItself", [](e2e::TempTree&) {},
                {"/E:undo", "/T:keep.sh", "/F", "/Y", "/Q", "/U:undo.sh"}, 0,
                "ERROR: Failed to rename \"undo.sh\" to \"keep.sh\"\n",
                {{"undo.sh", kEmptyShellUndo}}},
        EdgeRun{"FolderOfTheUndoFile",
                [](e2e::TempTree& tree) { tree.makeFolder("keep/inner"); },
                {"/E:keep", "/T:moved", "/D", "/R", "/Y", "/Q", "/U:keep/inner/undo.sh"}, 0,
                "ERROR: Failed to rename \"keep\" to \"moved\"\n",
                {{"keep/", ""}, {"keep/inner/", ""}, {"keep/inner/undo.sh", kEmptyShellUndo}}},
        EdgeRun{"UndoPathIsTheScript", script, {"r.txt", "/F", "/Y", "/Q", "/U:r.txt"}, 1,
                "Error: Failed to open undo script file \"r.txt\"\n", {{"r.txt", "a\tb\n"}}},
        EdgeRun{"UndoPathLinksToTheScript",
                [](e2e::TempTree& tree) {
                  script(tree);
                  ASSERT_EQ(0, symlink("r.txt", tree.hostPath("rl").c_str()));
                },
                {"r.txt", "/F", "/Y", "/Q", "/U:rl"}, 1,
                "Error: Failed to open undo script file \"rl\"\n",
                {{"r.txt", "a\tb\n"}, {"rl", "a\tb\n"}}}),
    [](const testing::TestParamInfo<EdgeRun>& info) { return info.param.label; });

// ---------------------------------------------------------------------------
// Interrupts before the walk: opening, reading and compiling give way.

struct EarlyInterrupt {
  const char* label;
  const char* pScript;  // relative to the tree
  int nSignal;
  double dSecondsBefore;  // /dev/zero reads for a while: memory must not grow
};

void PrintTo(const EarlyInterrupt& interrupt, std::ostream* pOut) { *pOut << interrupt.label; }

class InterruptBeforeTheWalk : public testing::TestWithParam<EarlyInterrupt> {};

TEST_P(InterruptBeforeTheWalk, EndsAtOnceWithNothingRenamed) {
  SKIP_UNDER_WINE();
  e2e::TempTree tree;
  tree.writeFile("work/keep", "k");
  ASSERT_EQ(0, mkfifo(tree.hostPath("fifo").c_str(), 0600));
  // Compiling the second line takes many seconds.
  tree.writeFile("long.txt", "keep\tkept\n" + std::string(2000000, 'a') + "\tx\n");
  e2e::PtySession session({GetParam().pScript, "/F", "/Y", "/Q", "/B:work"}, tree.root());
  std::this_thread::sleep_for(std::chrono::duration<double>(GetParam().dSecondsBefore));
  session.sendSignal(GetParam().nSignal);
  EXPECT_EQ(1, session.finish(5));
  EXPECT_EQ("\nInterrupted.\n", session.stderrText());
  EXPECT_EQ("k", tree.readFile("work/keep"));
  EXPECT_LT(session.peakMemoryKb(), 50000);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, InterruptBeforeTheWalk,
    testing::Values(EarlyInterrupt{"FifoWithoutWriter", "fifo", SIGINT, 0.3},
                    EarlyInterrupt{"Terminal", "/dev/tty", SIGINT, 0.3},
                    EarlyInterrupt{"EndlessZeroBytes", "/dev/zero", SIGTERM, 1.0},
                    EarlyInterrupt{"LongPatternCompiling", "long.txt", SIGTERM, 0.5}),
    [](const testing::TestParamInfo<EarlyInterrupt>& info) { return info.param.label; });

// ---------------------------------------------------------------------------
// A closed pipe ends the run as an interrupt does: the undo script holds
// every rename done.

class ClosedPipe : public testing::Test {
 protected:
  void SetUp() override {
    SKIP_UNDER_WINE();
    tree.writeFile("work/one", "1");
    tree.writeFile("work/two", "2");
    tree.writeFile("rules.txt", "one\tuno\ntwo\tdos\n");
    mapBefore = run_e2e::entriesUnder(tree.read(), "work/");
  }

  e2e::TempTree tree;
  Tree mapBefore;
};

// The first change line meets the closed pipe; that change is still made.
TEST_F(ClosedPipe, OnStandardErrorStopsAfterTheEntryInHand) {
  e2e::PtySession session({"/F", "/Y", "/Q", "/B:work", "/U:undo.sh", "rules.txt"}, tree.root(),
                          false, e2e::PtyOutput::kStderrToClosedPipe);
  EXPECT_EQ(1, session.finish());
  EXPECT_EQ(1u, run_e2e::undoMoves(tree.readFile("undo.sh")));
  EXPECT_EQ(1u, run_e2e::entriesUnder(tree.read(), "work/").count("work/uno") +
                    run_e2e::entriesUnder(tree.read(), "work/").count("work/dos"));
  expectUndoRestores(tree, mapBefore);
}

// "| head -1": the summary after the whole walk meets the closed pipe.
TEST_F(ClosedPipe, OnStandardOutputAfterItsFirstLineStillWritesTheUndoScript) {
  e2e::PtySession session({"/F", "/B:work", "/U:undo.sh", "rules.txt"}, tree.root(), false,
                          e2e::PtyOutput::kStdoutToPipe);
  ASSERT_TRUE(session.waitForStderr("Proceed (y/n)?"));
  session.sendKeys("y");
  ASSERT_TRUE(session.waitForStderr(" (y/n): ", e2e::kDefaultTimeout, 1));
  EXPECT_EQ("Searching \"work/\"...\n", session.closeStdoutPipe());
  session.sendKeys("y");
  ASSERT_TRUE(session.waitForStderr(" (y/n): ", e2e::kDefaultTimeout, 2));
  session.sendKeys("y");
  EXPECT_EQ(1, session.finish());
  EXPECT_TRUE(e2e::endsWith(session.stderrText(), "\nInterrupted.\n")) << session.stderrText();
  EXPECT_EQ(2u, run_e2e::undoMoves(tree.readFile("undo.sh")));
  expectUndoRestores(tree, mapBefore);
}

// ---------------------------------------------------------------------------
// A name holding an escape sequence: shown visibly on a terminal, written
// byte for byte elsewhere.

const char kHostileName[] = "x\x1B]0;pwned\x07y";

TEST(HostileName, IsShownVisiblyOnATerminal) {
  SKIP_UNDER_WINE();
  e2e::TempTree tree;
  tree.writeFile(std::string("work/") + kHostileName, "h");
  e2e::PtySession session({"/F", "/Y", "/Q", "/B:work", "/E:x", "/T:z"}, tree.root(), false,
                          e2e::PtyOutput::kStderrToTerminal);
  EXPECT_EQ(0, session.finish());
  std::string strTerminal = session.terminalText();
  EXPECT_NE(std::string::npos, strTerminal.find("\"x^[]0;pwned^Gy\" ==> \"z\"")) << strTerminal;
  EXPECT_EQ(std::string::npos, strTerminal.find('\x1B'));
}

TEST(HostileName, IsWrittenUnchangedWhenRedirected) {
  SKIP_UNDER_WINE();
  e2e::TempTree tree;
  tree.writeFile(std::string("work/") + kHostileName, "h");
  e2e::RunResult result = e2e::runMorvane({"/F", "/Y", "/Q", "/B:work", "/E:x", "/T:z"},
                                          tree.root());
  EXPECT_EQ(0, result.exitCode);
  EXPECT_EQ(changeLine(kHostileName, "z"), result.err);
}

}  // namespace
