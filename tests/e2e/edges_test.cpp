// The edges of a run: a target that would leave its folder, a script that
// is a folder, a FIFO, a terminal or /dev/zero, an interrupt while a long
// pattern compiles, hard links, the undo file inside the walk or naming the
// script, a closed pipe, and a name that could drive the terminal. Each
// must end with the usual message and exit code, leave every entry where
// it belongs and keep the undo script whole.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/e2e_harness.h"
#include "tests/e2e/run_e2e.h"

namespace {

using e2e::expectText;
using Tree = std::map<std::string, std::string>;

bool underWine() { return e2e::targetPlatform().bWindows; }

const char kEmptyShellUndo[] = "#!/bin/sh\n";
const char kHostileName[] = "x\x1B]0;pwned\x07y";

// A run that refuses or fails one change, and the whole tree afterwards.
enum class Where { kBoth, kNative, kWindows };

struct EdgeRun {
  std::string label;
  Where where;
  std::function<void(e2e::TempTree&)> setUp;
  std::vector<std::string> vecArgs;
  int nExitCode;
  std::string strError;  // found on standard error
  Tree mapAfter;
};

void PrintTo(const EdgeRun& run, std::ostream* pOut) { *pOut << run.label; }

class Edge : public testing::TestWithParam<EdgeRun> {};

TEST_P(Edge, EndsAsExpectedAndLeavesTheTree) {
  if (GetParam().where != Where::kBoth && underWine() != (GetParam().where == Where::kWindows)) {
    GTEST_SKIP() << "an edge of the other platform";
  }
  e2e::TempTree tree;
  GetParam().setUp(tree);
  e2e::RunResult result = e2e::runMorvane(GetParam().vecArgs, tree.root());
  EXPECT_EQ(GetParam().nExitCode, result.exitCode);
  EXPECT_NE(std::string::npos, result.err.find(expectText(GetParam().strError))) << result.err;
  EXPECT_EQ(GetParam().mapAfter, tree.read());
}

void fileAndFolder(e2e::TempTree& tree) {
  tree.writeFile("afile", "a");
  tree.makeFolder("sub");
}

// A new name that would move the entry elsewhere fails like any rename.
EdgeRun leaving(Where where, const std::string& strTarget) {
  return EdgeRun{"Target " + strTarget, where, fileAndFolder,
                 {"/E:afile", "/T:" + strTarget, "/F", "/Y", "/Q"}, 0,
                 "ERROR: Failed to rename \"afile\" to \"" + strTarget + "\"\n",
                 {{"afile", "a"}, {"sub/", ""}}};
}

// A start folder the walk cannot enter ends the run before the undo file
// is made.
EdgeRun unwalkable(const std::string& strBase, const std::string& strProblem) {
  return EdgeRun{"StartFolder " + strBase, Where::kBoth, fileAndFolder,
                 {"/E:afile", "/T:b", "/F", "/Y", "/Q", "/U:u.txt", "/B:" + strBase}, 1,
                 "ERROR: Start folder \"" + strBase + run_e2e::sep() + "\" " + strProblem + ".\n",
                 {{"afile", "a"}, {"sub/", ""}}};
}

const char kNamesScript[] = "report.doc\tR.doc\na$Total\ttotal\nimg_8.jpg\tphoto.jpg\n";

// Names with pattern operators, a name that is the start of a longer one,
// and a photo beside its sidecar file.
void namesAndSidecars(e2e::TempTree& tree) {
  for (const char* pName : {"report.doc", "report.docx", "a$Total", "IMG_8.JPG", "IMG_8.JPG.xmp"}) {
    tree.writeFile(pName, pName);
  }
  tree.writeFile("r.txt", kNamesScript);
}

// With /N only the entries named are renamed; with /W a pattern must cover
// the whole name. Windows compares names without regard to case.
EdgeRun named(Where where, std::vector<std::string> vecArgs, Tree mapAfter) {
  std::string strLabel;
  for (const std::string& strArg : vecArgs) strLabel += strArg;
  for (const char* pKept : {"report.docx", "IMG_8.JPG.xmp"}) mapAfter[pKept] = pKept;
  mapAfter["r.txt"] = kNamesScript;
  vecArgs.insert(vecArgs.end(), {"/F", "/Y", "/Q"});
  return EdgeRun{strLabel, where, namesAndSidecars, vecArgs, 0, "", mapAfter};
}

void scriptFolder(e2e::TempTree& tree) { tree.makeFolder("sd"); }
void script(e2e::TempTree& tree) { tree.writeFile("r.txt", "a\tb\n"); }

INSTANTIATE_TEST_SUITE_P(
    Runs, Edge,
    testing::Values(
        leaving(Where::kBoth, "sub/moved"), leaving(Where::kBoth, "../escaped"),
        leaving(Where::kWindows, "sub\\moved"), leaving(Where::kWindows, "..\\escaped"),
        EdgeRun{"FolderAsScript", Where::kBoth, scriptFolder,
                {"sd", "/E:zzz", "/T:b", "/F", "/Y", "/Q"}, 1,
                "ERROR: Failed to open script \"sd\"\n", {{"sd/", ""}}},
        EdgeRun{"HardLinksDifferingInCase", Where::kNative,
                [](e2e::TempTree& tree) {
                  tree.writeFile("abc", "x");
                  ASSERT_EQ(0, link(tree.hostPath("abc").c_str(), tree.hostPath("ABC").c_str()));
                },
                {"/E:abc", "/T:ABC", "/F", "/Y", "/Q", "/U:u.sh"}, 0,
                "ERROR: Failed to rename \"abc\" to \"ABC\"\n",
                {{"abc", "x"}, {"ABC", "x"}, {"u.sh", kEmptyShellUndo}}},
        EdgeRun{"UndoFileItself", Where::kNative, [](e2e::TempTree&) {},
                {"/E:undo", "/T:keep.sh", "/F", "/Y", "/Q", "/U:undo.sh"}, 0,
                "ERROR: Failed to rename \"undo.sh\" to \"keep.sh\"\n",
                {{"undo.sh", kEmptyShellUndo}}},
        EdgeRun{"FolderOfTheUndoFile", Where::kNative,
                [](e2e::TempTree& tree) { tree.makeFolder("keep/inner"); },
                {"/E:keep", "/T:moved", "/D", "/R", "/Y", "/Q", "/U:keep/inner/undo.sh"}, 0,
                "ERROR: Failed to rename \"keep\" to \"moved\"\n",
                {{"keep/", ""}, {"keep/inner/", ""}, {"keep/inner/undo.sh", kEmptyShellUndo}}},
        EdgeRun{"UndoPathIsTheScript", Where::kBoth, script,
                {"r.txt", "/F", "/Y", "/Q", "/U:r.txt"}, 1,
                "Error: Failed to open undo script file \"r.txt\"\n", {{"r.txt", "a\tb\n"}}},
        EdgeRun{"UndoPathLinksToTheScript", Where::kNative,
                [](e2e::TempTree& tree) {
                  script(tree);
                  ASSERT_EQ(0, symlink("r.txt", tree.hostPath("rl").c_str()));
                },
                {"r.txt", "/F", "/Y", "/Q", "/U:rl"}, 1,
                "Error: Failed to open undo script file \"rl\"\n",
                {{"r.txt", "a\tb\n"}, {"rl", "a\tb\n"}}},
        unwalkable("nosuch", "does not exist"), unwalkable("afile", "is not a folder"),
        EdgeRun{"ScriptWithByteOrderMark", Where::kBoth,
                [](e2e::TempTree& tree) {
                  tree.writeFile("afile", "a");
                  tree.writeFile("r.txt", "\xEF\xBB\xBF" "afile\tb\n");
                },
                {"r.txt", "/F", "/Y", "/Q"}, 0, "\" ==> \"b\"",
                {{"b", "a"}, {"r.txt", "\xEF\xBB\xBF" "afile\tb\n"}}},
        EdgeRun{"Utf8ScriptOnWindows", Where::kWindows,
                [](e2e::TempTree& tree) {
                  tree.writeFile("cr\xC3\xA8me.txt", "c");
                  tree.writeFile("r.txt", "cr\xC3\xA8me\tcreme.txt\n\xE4\xB8\xAD\tzh\n");
                },
                {"r.txt", "/F", "/Y", "/Q"}, 0,
                "WARNING: Bad expression on line 2: a character the code page cannot hold.\n",
                {{"creme.txt", "c"}, {"r.txt", "cr\xC3\xA8me\tcreme.txt\n\xE4\xB8\xAD\tzh\n"}}},
        // A script in the ANSI code page is no UTF-8 and is read as it is.
        EdgeRun{"AnsiScriptOnWindows", Where::kWindows,
                [](e2e::TempTree& tree) {
                  tree.writeFile("cr\xC3\xA8me.txt", "c");
                  tree.writeFile("r.txt", "cr\xE8me\tcreme.txt\n");
                },
                {"r.txt", "/F", "/Y", "/Q"}, 0, "\" ==> \"creme.txt\"",
                {{"creme.txt", "c"}, {"r.txt", "cr\xE8me\tcreme.txt\n"}}},
        named(Where::kNative, {"r.txt", "/N"},
              {{"R.doc", "report.doc"}, {"total", "a$Total"}, {"IMG_8.JPG", "IMG_8.JPG"}}),
        named(Where::kWindows, {"r.txt", "/N"},
              {{"R.doc", "report.doc"}, {"total", "a$Total"}, {"photo.jpg", "IMG_8.JPG"}}),
        named(Where::kBoth, {"/E:IMG_8\\.JPG", "/T:photo.jpg", "/W"},
              {{"report.doc", "report.doc"}, {"a$Total", "a$Total"}, {"photo.jpg", "IMG_8.JPG"}}),
        // Redirected, a name keeps every byte.
        EdgeRun{"HostileNameRedirected", Where::kNative,
                [](e2e::TempTree& tree) { tree.writeFile(kHostileName, "h"); },
                {"/F", "/Y", "/Q", "/E:x", "/T:z"}, 0,
                run_e2e::changeLine(kHostileName, "z"), {{"z", "h"}}}),
    [](const testing::TestParamInfo<EdgeRun>& info) {
      return "Row" + std::to_string(info.index);
    });

// On a terminal, its control bytes are shown visibly.
TEST(HostileName, IsShownVisiblyOnATerminal) {
  if (underWine()) {
    GTEST_SKIP() << "a POSIX name";
  }
  e2e::TempTree tree;
  tree.writeFile(kHostileName, "h");
  e2e::PtySession session({"/F", "/Y", "/Q", "/E:x", "/T:z"}, tree.root(), false,
                          e2e::PtyOutput::kStderrToTerminal);
  EXPECT_EQ(0, session.finish());
  std::string strTerminal = session.terminalText();
  EXPECT_NE(std::string::npos, strTerminal.find("\"x^[]0;pwned^Gy\" ==> \"z\"")) << strTerminal;
  EXPECT_EQ(std::string::npos, strTerminal.find('\x1B'));
}

// A sub-folder the system cannot read, here because its path is longer than
// the system takes (4096 bytes natively, 260 under Wine), is named on
// standard error even with /Q, and the walk goes on with the rest.
TEST(UnreadableFolder, IsNamedAndTheWalkGoesOn) {
  e2e::TempTree tree;
  tree.writeFile("work/afile", "a");
  std::string strLevel(200, 'd');
  int nFd = open(tree.hostPath("work").c_str(), O_RDONLY | O_DIRECTORY);
  for (int nLevel = underWine() ? 2 : 21; nLevel > 0; --nLevel) {
    ASSERT_EQ(0, mkdirat(nFd, strLevel.c_str(), 0755));
    int nNext = openat(nFd, strLevel.c_str(), O_RDONLY | O_DIRECTORY);
    close(nFd);
    nFd = nNext;
  }
  close(nFd);
  e2e::RunResult result =
      e2e::runMorvane({"/E:afile", "/T:b", "/F", "/R", "/Y", "/Q", "/B:work"}, tree.root());
  EXPECT_EQ(0, result.exitCode);
  EXPECT_NE(std::string::npos, result.err.find("ERROR: Failed to read folder \"work")) << result.err;
  EXPECT_TRUE(tree.exists("work/b"));
  // The tree's own clean-up works with whole paths, which are too long here.
  EXPECT_EQ(0, std::system(("rm -rf '" + tree.hostPath("work") + "'").c_str()));
}

// ---------------------------------------------------------------------------
// Interrupts before the walk: opening, reading and compiling give way.

struct EarlyInterrupt {
  const char* label;
  const char* pScript;  // relative to the tree
  int nSignal;
  double dSecondsBefore;
};

void PrintTo(const EarlyInterrupt& interrupt, std::ostream* pOut) { *pOut << interrupt.label; }

class InterruptBeforeTheWalk : public testing::TestWithParam<EarlyInterrupt> {};

TEST_P(InterruptBeforeTheWalk, EndsAtOnceWithNothingRenamed) {
  if (underWine()) {
    GTEST_SKIP() << "POSIX signals and files";
  }
  e2e::TempTree tree;
  tree.writeFile("work/keep", "k");
  ASSERT_EQ(0, mkfifo(tree.hostPath("fifo").c_str(), 0600));
  // Compiling the second line takes many seconds.
  tree.writeFile("long.txt", "keep\tkept\n" + std::string(2000000, 'a') + "\tx\n");
  e2e::PtySession session({GetParam().pScript, "/F", "/Y", "/Q", "/B:work"}, tree.root());
  // Waiting or reading on, the program must not grow.
  std::chrono::duration<double> half(GetParam().dSecondsBefore / 2);
  std::this_thread::sleep_for(half);
  long nEarlierKb = session.peakMemoryKb();
  std::this_thread::sleep_for(half);
  EXPECT_LT(session.peakMemoryKb() - nEarlierKb, 20000);
  session.sendSignal(GetParam().nSignal);
  EXPECT_EQ(1, session.finish(5));
  EXPECT_EQ("\nInterrupted.\n", session.stderrText());
  EXPECT_EQ("k", tree.readFile("work/keep"));
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, InterruptBeforeTheWalk,
    testing::Values(EarlyInterrupt{"FifoWithoutWriter", "fifo", SIGINT, 0.3},
                    EarlyInterrupt{"Terminal", "/dev/tty", SIGINT, 0.3},
                    EarlyInterrupt{"EndlessZeroBytes", "/dev/zero", SIGTERM, 1.0},
                    EarlyInterrupt{"LongPatternCompiling", "long.txt", SIGTERM, 0.5}),
    [](const testing::TestParamInfo<EarlyInterrupt>& info) { return info.param.label; });

// ---------------------------------------------------------------------------
// A closed pipe ends the run as an interrupt does, and the undo script
// holds every rename done.

class ClosedPipe : public testing::Test {
 protected:
  void SetUp() override {
    if (underWine()) {
      GTEST_SKIP() << "POSIX pipes";
    }
    tree.writeFile("work/one", "1");
    tree.writeFile("work/two", "2");
    tree.writeFile("rules.txt", "one\tuno\ntwo\tdos\n");
    mapBefore = run_e2e::entriesUnder(tree.read(), "work/");
  }

  // The run ends with 1; its undo script holds nMoves and gives the tree back.
  void expectUndone(e2e::PtySession& session, size_t nMoves) {
    EXPECT_EQ(1, session.finish());
    EXPECT_EQ(nMoves, run_e2e::undoMoves(tree.readFile("undo.sh")));
    run_e2e::expectUndoRestores(tree, mapBefore);
  }

  e2e::TempTree tree;
  Tree mapBefore;
};

// The first change line meets it; that change is still made.
TEST_F(ClosedPipe, OnStandardErrorStopsAfterTheEntryInHand) {
  e2e::PtySession session({"/F", "/Y", "/Q", "/B:work", "/U:undo.sh", "rules.txt"}, tree.root(),
                          false, e2e::PtyOutput::kStderrToClosedPipe);
  expectUndone(session, 1);
}

// "| head -1": the summary after the whole walk meets it.
TEST_F(ClosedPipe, OnStandardOutputAfterItsFirstLine) {
  e2e::PtySession session({"/F", "/B:work", "/U:undo.sh", "rules.txt"}, tree.root(), false,
                          e2e::PtyOutput::kStdoutToPipe);
  ASSERT_TRUE(session.waitForStderr("Proceed (y/n)?"));
  session.sendKeys("y");
  for (int nChange = 1; nChange <= 2; ++nChange) {
    ASSERT_TRUE(session.waitForStderr("\" (y/n): ", e2e::kDefaultTimeout, nChange));
    if (nChange == 1) {
      EXPECT_EQ("Searching \"work/\"...\n", session.closeStdoutPipe());
    }
    session.sendKeys("y");
  }
  expectUndone(session, 2);
  EXPECT_TRUE(e2e::endsWith(session.stderrText(), "\nInterrupted.\n")) << session.stderrText();
}

}  // namespace
