// Tests of the undo script: how each flavour quotes, and write failures.
#include "tool/undo_script.h"

#include <gtest/gtest.h>

#include <list>
#include <sstream>
#include <streambuf>
#include <string>

namespace {

using platform::UndoFlavor;

// The layout of both flavours, newest record first, is compared byte for
// byte by the end-to-end undo tests; these cases pin how each flavour keeps
// the characters its interpreter would take apart.
struct ScriptCase {
  const char* label;
  UndoFlavor flavor;
  UndoRecord record;
  std::string script;
};

void PrintTo(const ScriptCase& testCase, std::ostream* pOut) { *pOut << testCase.label; }

class UndoScriptQuoting : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(UndoScriptQuoting, WritesTheRecordSoItsInterpreterKeepsEveryByte) {
  std::ostringstream out;
  EXPECT_TRUE(writeUndoScript(out, {GetParam().record}, GetParam().flavor));
  EXPECT_EQ(out.str(), GetParam().script);
}

INSTANTIATE_TEST_SUITE_P(
    Flavors, UndoScriptQuoting,
    ::testing::Values(
        ScriptCase{"BatchDoublesPercentSignsAndLeavesTheRestUnchanged", UndoFlavor::kBatch,
                   {"c:\\50%\\a&b %x%", "a&b %x%", "c:\\50%\\o^!", "o^!"},
                   "@echo off\n"
                   "echo \"a&b %%x%%\" \xF2 \"o^!\"\n"
                   "move \"c:\\50%%\\a&b %%x%%\" \"c:\\50%%\\o^!\"\n"
                   "pause\n"},
        ScriptCase{"ShellQuotesSingleQuotesAndNothingElse", UndoFlavor::kShell,
                   {"./it's $HOME", "it's $HOME", "./a\\b\n%c\"", "a\\b\n%c\""},
                   "#!/bin/sh\n"
                   "printf '%s\\n' '\"it'\\''s $HOME\" -> \"a\\b\n%c\"\"'\n"
                   "mv -i -- './it'\\''s $HOME' './a\\b\n%c\"'\n"}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) { return info.param.label; });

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
  std::list<UndoRecord> records = {{"n", "n", "o", "o"}};
  for (UndoFlavor flavor : {UndoFlavor::kBatch, UndoFlavor::kShell}) {
    std::ostream out(&full);
    EXPECT_FALSE(writeUndoScript(out, records, flavor));
  }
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
