// The walk as a user meets it: /F /D /R renaming each folder after its
// contents (which entries each flag offers is pinned by the walk's unit
// tests), what is left alone as a system entry or folder (with its line, or
// silently under /Q), the /A filter, and the summary that ends a run.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/e2e/e2e_harness.h"
#include "tests/e2e/run_e2e.h"

namespace {

using e2e::expectText;
using run_e2e::changeLine;

// A path below the start folder "data" as the program prints it.
std::string shownPath(const std::string& strName) { return "data" + run_e2e::sep() + strName; }

class RunWalk : public testing::Test {
 protected:
  void SetUp() override {
    tree.writeFile("rules.txt", "leaf\tLEAF2.txt\nmid\tMID2\ntop\tTOP2\n");
    tree.writeFile("data/top/mid/leaf.txt", "L");
    tree.writeFile("data/top/side.txt", "S");
  }

  e2e::RunResult run(std::vector<std::string> vecArgs) {
    vecArgs.insert(vecArgs.end(), {"/Y", "/B:data", "rules.txt"});
    return e2e::runMorvane(vecArgs, tree.root());
  }

  e2e::TempTree tree;
};

TEST_F(RunWalk, RecursionOffersEachFolderAfterItsContents) {
  e2e::RunResult result = run({"/Q", "/F", "/D", "/R"});
  EXPECT_EQ(0, result.exitCode);
  EXPECT_EQ(expectText(changeLine("leaf.txt", "LEAF2.txt") + changeLine("mid", "MID2") +
                       changeLine("top", "TOP2")),
            result.err);
  EXPECT_EQ("L", tree.readFile("data/TOP2/MID2/LEAF2.txt"));
  EXPECT_EQ("S", tree.readFile("data/TOP2/side.txt"));
}

TEST_F(RunWalk, SummaryCountsFilesAndFoldersOnStandardOutput) {
  e2e::RunResult result = run({"/F", "/D", "/R"});
  EXPECT_EQ(0, result.exitCode);
  // The seconds depend on the clock; everything else is fixed.
  std::string strHead = expectText("Searching \"" + shownPath("") +
                                   "\"...\n\n3 file(s) renamed.\nOperation took ");
  std::string strTail = expectText(" seconds.\n");
  ASSERT_GT(result.out.size(), strHead.size() + strTail.size()) << result.out;
  EXPECT_EQ(strHead, result.out.substr(0, strHead.size()));
  EXPECT_EQ(strTail, result.out.substr(result.out.size() - strTail.size()));
  std::string strSeconds = result.out.substr(
      strHead.size(), result.out.size() - strHead.size() - strTail.size());
  EXPECT_EQ(std::string::npos, strSeconds.find_first_not_of("0123456789")) << strSeconds;
}

// Device nodes, FIFOs and sockets are what POSIX marks as system entries.
TEST_F(RunWalk, SystemEntriesAreSkippedWithALineUnlessQuiet) {
  if (e2e::targetPlatform().bWindows) GTEST_SKIP() << "a FIFO is a POSIX entry";
  tree.writeFile("rules.txt", "pipe\tPIPE2\n");
  ASSERT_EQ(0, mkfifo(tree.hostPath("data/pipe").c_str(), 0600));
  e2e::RunResult shown = run({"/F", "/D"});
  EXPECT_NE(std::string::npos,
            shown.err.find("Skipping system file: \"" + shownPath("pipe") + "\"\n"))
      << shown.err;
  EXPECT_EQ(std::string::npos, shown.err.find("==>"));
  e2e::RunResult quiet = run({"/Q", "/F", "/D"});
  EXPECT_EQ("", quiet.err);
  e2e::RunResult allowed = run({"/Q", "/S", "/F"});
  EXPECT_EQ(changeLine("pipe", "PIPE2"), allowed.err);
  EXPECT_TRUE(tree.exists("data/PIPE2"));
}

TEST_F(RunWalk, SystemFolderIsNotEnteredWithALineUnlessQuiet) {
  // A rule that matches nothing: a fault here must never rename system files.
  tree.writeFile("rules.txt", "qzqzqzqzqz\tx\n");
  std::string strSystem = e2e::targetPlatform().bWindows ? "C:\\windows" : "/usr";
  std::string strShown = strSystem + run_e2e::sep();
  e2e::RunResult shown =
      e2e::runMorvane({"/Y", "/F", "/R", "/B:" + strSystem, "rules.txt"}, tree.root());
  EXPECT_EQ(0, shown.exitCode);
  EXPECT_NE(std::string::npos,
            shown.err.find(expectText("Skipping system folder: \"" + strShown + "\"\n")))
      << shown.err;
  EXPECT_NE(std::string::npos, shown.out.find(expectText("\n0 file(s) renamed.\n")));
  e2e::RunResult quiet =
      e2e::runMorvane({"/Q", "/Y", "/F", "/R", "/B:" + strSystem, "rules.txt"}, tree.root());
  EXPECT_EQ("", quiet.err);
}

// Runs attrib in data/ and tells whether strName then carries the archive
// bit; attrib lists the set bits before the path.
bool hasArchiveBit(const e2e::TempTree& tree, const std::string& strArguments,
                   const std::string& strName) {
  std::string strLog = tree.hostPath("attrib.log");
  std::string strData = tree.hostPath("data");
  if (!strArguments.empty()) run_e2e::runInTree(strData, "cmd /c attrib " + strArguments, strLog);
  run_e2e::runInTree(strData, "cmd /c attrib " + strName, strLog);
  std::string strShown = e2e::readWholeFile(strLog);
  return strShown.substr(0, strShown.find(':')).find('A') != std::string::npos;
}

TEST_F(RunWalk, ArchiveOnlyLeavesEntriesWithoutTheArchiveBit) {
  if (!e2e::targetPlatform().bWindows) GTEST_SKIP() << "POSIX entries always carry the bit";
  tree.writeFile("rules.txt", "arc\tarchived\nplain\tP2\ninner\tI2\n");
  tree.writeFile("data/arc", "A");
  tree.writeFile("data/plain/inner", "I");
  ASSERT_TRUE(hasArchiveBit(tree, "", "arc"));
  if (hasArchiveBit(tree, "-a plain", "plain")) GTEST_SKIP() << "attrib -a did not hold";
  e2e::RunResult result = run({"/Q", "/A", "/F", "/D", "/R"});
  // A folder without the bit is neither offered nor entered.
  EXPECT_EQ(expectText(changeLine("arc", "archived")), result.err);
  EXPECT_EQ("I", tree.readFile("data/plain/inner"));
}

}  // namespace
