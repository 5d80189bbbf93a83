// Tests of the undo script, byte for byte, in both flavours.
#include "tool/undo_script.h"

#include <gtest/gtest.h>

#include <list>
#include <sstream>
#include <streambuf>
#include <string>


namespace {

using platform::UndoFlavor;

std::string scriptOf(const std::list<UndoRecord>& records, UndoFlavor flavor) {
  std::ostringstream out;
  EXPECT_TRUE(writeUndoScript(out, records, flavor));
  return out.str();
}

// Two renames, newest first: the folder after the file inside it.
std::list<UndoRecord> folderAfterFile() {
  return {{".\\DIR", "DIR", ".\\dir", "dir"}, {".\\dir\\new", "new", ".\\dir\\old", "old"}};
}

TEST(BatchUndoScript, WithoutRecordsHoldsOnlyItsFrame) {
  EXPECT_EQ(scriptOf({}, UndoFlavor::kBatch), "@echo off\npause\n");
}

TEST(BatchUndoScript, MovesNewestFirstWithTheF2Arrow) {
  EXPECT_EQ(scriptOf(folderAfterFile(), UndoFlavor::kBatch),
            "@echo off\n"
            "echo \"DIR\" \xF2 \"dir\"\n"
            "move \".\\DIR\" \".\\dir\"\n"
            "echo \"new\" \xF2 \"old\"\n"
            "move \".\\dir\\new\" \".\\dir\\old\"\n"
            "pause\n");
}

TEST(BatchUndoScript, DoublesPercentSignsAndLeavesTheRestUnchanged) {
  std::list<UndoRecord> records = {{"c:\\50%\\a&b %x%", "a&b %x%", "c:\\50%\\o^!", "o^!"}};
  EXPECT_EQ(scriptOf(records, UndoFlavor::kBatch),
            "@echo off\n"
            "echo \"a&b %%x%%\" \xF2 \"o^!\"\n"
            "move \"c:\\50%%\\a&b %%x%%\" \"c:\\50%%\\o^!\"\n"
            "pause\n");
}

TEST(ShellUndoScript, WithoutRecordsHoldsOnlyTheInterpreterLine) {
  EXPECT_EQ(scriptOf({}, UndoFlavor::kShell), "#!/bin/sh\n");
}

TEST(ShellUndoScript, ShowsAndMovesNewestFirst) {
  std::list<UndoRecord> records = {{"./DIR", "DIR", "./dir", "dir"},
                                   {"./dir/new", "new", "./dir/old", "old"}};
  EXPECT_EQ(scriptOf(records, UndoFlavor::kShell),
            "#!/bin/sh\n"
            "printf '%s\\n' '\"DIR\" -> \"dir\"'\n"
            "mv -i -- './DIR' './dir'\n"
            "printf '%s\\n' '\"new\" -> \"old\"'\n"
            "mv -i -- './dir/new' './dir/old'\n");
}

TEST(ShellUndoScript, QuotesSingleQuotesAndNothingElse) {
  std::list<UndoRecord> records = {{"./it's $HOME", "it's $HOME", "./a\\b\n%c\"", "a\\b\n%c\""}};
  EXPECT_EQ(scriptOf(records, UndoFlavor::kShell),
            "#!/bin/sh\n"
            "printf '%s\\n' '\"it'\\''s $HOME\" -> \"a\\b\n%c\"\"'\n"
            "mv -i -- './it'\\''s $HOME' './a\\b\n%c\"'\n");
}

struct QuoteCase {
  const char* label;
  std::string text;
  std::string quoted;
};

void PrintTo(const QuoteCase& testCase, std::ostream* pOut) { *pOut << testCase.label; }

class QuoteForShell : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteForShell, Quotes) { EXPECT_EQ(quoteForShell(GetParam().text), GetParam().quoted); }

INSTANTIATE_TEST_SUITE_P(
    Texts, QuoteForShell,
    ::testing::Values(QuoteCase{"Empty", "", "''"}, QuoteCase{"Plain", "abc", "'abc'"},
                      QuoteCase{"LoneQuote", "'", "''\\'''"},
                      QuoteCase{"TwoQuotes", "a''b", "'a'\\'''\\''b'"},
                      QuoteCase{"ShellSpecials", "$(x) `y` *;|&", "'$(x) `y` *;|&'"}),
    [](const ::testing::TestParamInfo<QuoteCase>& info) { return info.param.label; });

// A stream buffer that accepts nothing, like a full disk.
class FullDiskBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST(WriteUndoScript, ReportsAStreamThatFails) {
  FullDiskBuffer full;
  std::ostream out(&full);
  std::list<UndoRecord> records = {{"n", "n", "o", "o"}};
  EXPECT_FALSE(writeUndoScript(out, records, UndoFlavor::kBatch));
  std::ostream outShell(&full);
  EXPECT_FALSE(writeUndoScript(outShell, records, UndoFlavor::kShell));
}

// The failure may show only when the buffered content is flushed.
class FailsOnSyncBuffer : public std::stringbuf {
 protected:
  int sync() override { return -1; }
};

TEST(WriteUndoScript, ReportsAFailureThatShowsOnlyAtTheFlush) {
  FailsOnSyncBuffer buffer;
  std::ostream out(&buffer);
  EXPECT_FALSE(writeUndoScript(out, {}, UndoFlavor::kShell));
}

}  // namespace
