// The option table, the order of the refusals and what parseCommandLine
// leaves in the options.
#include "tool/command_line.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <vector>

#include "tool/platform.h"

namespace {

struct TableRow {
  const char* pArg;
  Options expected;
};

Options with(void (*set)(Options&)) {
  Options opts;
  set(opts);
  return opts;
}

bool sameOptions(const Options& a, const Options& b) {
  return a.quiet == b.quiet && a.renameFiles == b.renameFiles &&
         a.renameFolders == b.renameFolders && a.recurse == b.recurse &&
         a.noPrompt == b.noPrompt && a.allowSystem == b.allowSystem &&
         a.pauseWhenDone == b.pauseWhenDone && a.archiveOnly == b.archiveOnly &&
         a.dropUsedRule == b.dropUsedRule && a.baseFolder == b.baseFolder &&
         a.undoPath == b.undoPath && a.scriptPath == b.scriptPath &&
         a.expression == b.expression && a.targetName == b.targetName;
}

void PrintTo(const TableRow& row, std::ostream* pOut) { *pOut << '"' << row.pArg << '"'; }

class OptionTable : public testing::TestWithParam<TableRow> {};

TEST_P(OptionTable, ArgumentSetsExactlyItsField) {
  Options opts;
  ASSERT_TRUE(applyArgument(opts, GetParam().pArg));
  EXPECT_TRUE(sameOptions(GetParam().expected, opts)) << GetParam().pArg;
}

INSTANTIATE_TEST_SUITE_P(
    FlagsInEitherCase, OptionTable,
    testing::Values(
        TableRow{"/Q", with([](Options& o) { o.quiet = true; })},
        TableRow{"/q", with([](Options& o) { o.quiet = true; })},
        TableRow{"/R", with([](Options& o) { o.recurse = true; })},
        TableRow{"/Y", with([](Options& o) { o.noPrompt = true; })},
        TableRow{"/f", with([](Options& o) { o.renameFiles = true; })},
        TableRow{"/D", with([](Options& o) { o.renameFolders = true; })},
        TableRow{"/S", with([](Options& o) { o.allowSystem = true; })},
        TableRow{"/p", with([](Options& o) { o.pauseWhenDone = true; })},
        TableRow{"/A", with([](Options& o) { o.archiveOnly = true; })},
        TableRow{"/x", with([](Options& o) { o.dropUsedRule = true; })}));

INSTANTIATE_TEST_SUITE_P(
    ValueOptions, OptionTable,
    testing::Values(
        TableRow{"/B:C:", with([](Options& o) { o.baseFolder = "C:"; })},
        TableRow{"/b:photos/2024", with([](Options& o) { o.baseFolder = "photos/2024"; })},
        TableRow{"/B:/abs", with([](Options& o) { o.baseFolder = "/abs"; })},
        TableRow{"/U:undo.sh", with([](Options& o) { o.undoPath = "undo.sh"; })},
        TableRow{"/e: a b ", with([](Options& o) { o.expression = " a b "; })},
        TableRow{"/T:new:name", with([](Options& o) { o.targetName = "new:name"; })},
        TableRow{"/T:", Options()},
        TableRow{"rules.txt", with([](Options& o) { o.scriptPath = "rules.txt"; })},
        TableRow{"-Q", with([](Options& o) { o.scriptPath = "-Q"; })},
        TableRow{"", Options()}));

TEST(OptionTable, UnknownOptionsAreRefusedAndChangeNothing) {
  for (const char* pArg : {"/QX", "/B", "/", "/Z", "/QQ", "/E", "/Q:"}) {
    Options opts;
    EXPECT_FALSE(applyArgument(opts, pArg)) << pArg;
    EXPECT_TRUE(sameOptions(Options(), opts)) << pArg;
  }
}

TEST(OptionTable, AbsolutePathIsTheScriptWhereSlashSeparatesFolders) {
  for (const char* pArg : {"/home/me/rules.txt", "//rules.txt"}) {
    Options opts;
    bool bAccepted = applyArgument(opts, pArg);
    if (platform::kPathSeparator == '/') {
      EXPECT_TRUE(bAccepted) << pArg;
      EXPECT_EQ(pArg, opts.scriptPath);
    } else {
      EXPECT_FALSE(bAccepted) << pArg;
    }
  }
}

TEST(OptionTable, LaterValueReplacesEarlierOne) {
  Options opts;
  for (const char* pArg : {"a.txt", "/B:one", "b.txt", "/B:two", "/b:"}) applyArgument(opts, pArg);
  EXPECT_EQ("b.txt", opts.scriptPath);
  EXPECT_EQ("", opts.baseFolder);
}

struct RefusalRow {
  void (*set)(Options&);
  const char* pExpected;  // nullptr: accepted
};

TEST(Refusals, FirstFailingCheckInOrderIsReported) {
  const char* kNoScript = "ERROR: No script file or expression specified.";
  const char* kNoTarget = "ERROR: /T must be specified if /E is specified.";
  const char* kNoKind = "ERROR: /F or /D must be specified.";
  const RefusalRow kRows[] = {
      {[](Options&) {}, kNoScript},
      {[](Options& o) { o.renameFiles = true; o.targetName = "t"; }, kNoScript},
      {[](Options& o) { o.expression = "e"; }, kNoTarget},
      {[](Options& o) { o.expression = "e"; o.scriptPath = "s"; o.renameFiles = true; }, kNoTarget},
      {[](Options& o) { o.scriptPath = "s"; }, kNoKind},
      {[](Options& o) { o.expression = "e"; o.targetName = "t"; }, kNoKind},
      {[](Options& o) { o.scriptPath = "s"; o.renameFolders = true; }, nullptr},
      {[](Options& o) { o.expression = "e"; o.targetName = "t"; o.renameFiles = true; }, nullptr},
  };
  for (size_t nRow = 0; nRow < sizeof kRows / sizeof kRows[0]; ++nRow) {
    Options opts;
    kRows[nRow].set(opts);
    const char* pRefusal = findRefusal(opts);
    EXPECT_STREQ(kRows[nRow].pExpected, pRefusal) << "row " << nRow;
  }
}

// parseCommandLine works on the process-wide options and writes to the
// standard streams; each test starts from fresh options and captures both.
class ParseCommandLine : public testing::Test {
 protected:
  void SetUp() override {
    options = Options();
    pOldErr = std::cerr.rdbuf(err.rdbuf());
    pOldOut = std::cout.rdbuf(out.rdbuf());
  }
  void TearDown() override {
    std::cerr.rdbuf(pOldErr);
    std::cout.rdbuf(pOldOut);
    options = Options();
  }
  bool parse(std::vector<const char*> vecArgs) {
    vecArgs.insert(vecArgs.begin(), "morvane");
    return parseCommandLine(static_cast<int>(vecArgs.size()), vecArgs.data());
  }

  std::ostringstream err, out;
  std::streambuf* pOldErr = nullptr;
  std::streambuf* pOldOut = nullptr;
};

TEST_F(ParseCommandLine, AcceptedLineWithYesAsksNothingAndDefaultsTheStartFolder) {
  EXPECT_TRUE(parse({"/F", "/Y", "/S", "rules.txt"}));
  EXPECT_EQ("", err.str());
  EXPECT_EQ(".", options.baseFolder);
  EXPECT_TRUE(options.allowSystem);
}

TEST_F(ParseCommandLine, ExplicitStartFolderIsKept) {
  EXPECT_TRUE(parse({"/F", "/Y", "/B:photos", "rules.txt"}));
  EXPECT_EQ("photos", options.baseFolder);
}

TEST_F(ParseCommandLine, UnknownOptionStopsBeforeLaterArguments) {
  EXPECT_FALSE(parse({"/F", "/QX", "/D", "/B"}));
  EXPECT_EQ("ERROR: Unknown option: \"/QX\"\n", err.str());
  EXPECT_FALSE(options.renameFolders);
  EXPECT_EQ("", out.str());
}

}  // namespace
