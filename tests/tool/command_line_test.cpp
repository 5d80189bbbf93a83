// The option table: what each argument sets, what it refuses, and which
// arguments are a script path. The refusals in their order, as a user meets
// them, are pinned by the end-to-end refusal tests.
#include "tool/command_line.h"

#include <gtest/gtest.h>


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

}  // namespace
