// Tests of the undo script: how each flavour quotes, the code page of batch
// names, records with nothing to move back, write failures, and the text the
// undo journal keeps its lines in.
#include "tool/undo_script.h"

#include <gtest/gtest.h>

#include "tool/front_growing_text.h"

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
                   "move /-Y \"c:\\50%%\\a&b %%x%%\" \"c:\\50%%\\o^!\"\n"
                   "pause\n"},
        ScriptCase{"ShellQuotesSingleQuotesAndNothingElse", UndoFlavor::kShell,
                   {"./it's $HOME", "it's $HOME", "./a\\b\n%c\"", "a\\b\n%c\""},
                   "#!/bin/sh\n"
                   "printf '%s\\n' '\"it'\\''s $HOME\" -> \"a\\b\n%c\"\"'\n"
                   "mv -i -- './it'\\''s $HOME' './a\\b\n%c\"'\n"}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) { return info.param.label; });

// A rule whose new name is the entry's own name still counts as a rename,
// but moving a path onto itself fails in both interpreters (mv calls the two
// "the same file"), so such a record gets no lines and the others keep
// theirs, in order.
TEST(WriteUndoScript, WritesNoLinesForARenameOntoTheSamePath) {
  std::list<UndoRecord> records = {
      {"d/b", "b", "d/a", "a"}, {"d/same", "same", "d/same", "same"}, {"d/a", "a", "d/z", "z"}};
  std::ostringstream batch;
  EXPECT_TRUE(writeUndoScript(batch, records, UndoFlavor::kBatch));
  EXPECT_EQ("@echo off\n"
            "echo \"b\" \xF2 \"a\"\n"
            "move /-Y \"d/b\" \"d/a\"\n"
            "echo \"a\" \xF2 \"z\"\n"
            "move /-Y \"d/a\" \"d/z\"\n"
            "pause\n",
            batch.str());
  std::ostringstream shell;
  EXPECT_TRUE(writeUndoScript(shell, records, UndoFlavor::kShell));
  EXPECT_EQ("#!/bin/sh\n"
            "printf '%s\\n' '\"b\" -> \"a\"'\n"
            "mv -i -- 'd/b' 'd/a'\n"
            "printf '%s\\n' '\"a\" -> \"z\"'\n"
            "mv -i -- 'd/a' 'd/z'\n",
            shell.str());
  // Names that differ in letter case only are a real rename on a system that
  // ignores case, and are moved back.
  std::ostringstream caseOnly;
  writeUndoScript(caseOnly, {{"d\\A", "A", "d\\a", "a"}}, UndoFlavor::kBatch);
  EXPECT_NE(std::string::npos, caseOnly.str().find("move /-Y \"d\\A\" \"d\\a\"\n"));
}

// The batch interpreter reads the file in the console's OEM code page, so
// names are written there; a name with a character the OEM code page lacks
// (the euro sign, 0x80 in 1252) keeps all its ANSI bytes, even those that
// could be converted. The expected bytes are those of 1252 and 437 (the
// code pages under wine) or, where the platform writes bytes unchanged, the
// names as they are.
TEST(WriteUndoScript, WritesBatchNamesInTheInterpretersCodePage) {
  std::string strConverted = platform::toBatchText("\xE9", nullptr);
  bool bAnsi1252ToOem437 = strConverted == "\x82";
  if (!bAnsi1252ToOem437 && strConverted != "\xE9") {
    GTEST_SKIP() << "code pages other than 1252 and 437";
  }
  UndoRecord record = {"w\\caf\xE9 5%", "caf\xE9 5%", "w\\\xE9\x80 \xF1", "\xE9\x80 \xF1"};
  std::ostringstream out;
  EXPECT_TRUE(writeUndoScript(out, {record}, UndoFlavor::kBatch));
  std::string strExpected =
      bAnsi1252ToOem437 ? "@echo off\n"
                          "echo \"caf\x82 5%%\" \xF2 \"\xE9\x80 \xF1\"\n"
                          "move /-Y \"w\\caf\x82 5%%\" \"w\\\xE9\x80 \xF1\"\n"
                          "pause\n"
                        : "@echo off\n"
                          "echo \"caf\xE9 5%%\" \xF2 \"\xE9\x80 \xF1\"\n"
                          "move /-Y \"w\\caf\xE9 5%%\" \"w\\\xE9\x80 \xF1\"\n"
                          "pause\n";
  EXPECT_EQ(strExpected, out.str());
}

// The undo journal keeps the lines newest first in blocks; pieces longer
// than a block and pieces across a block's end read back whole and in order.
TEST(FrontGrowingText, ReadsThePiecesBackNewestFirstAcrossBlockEnds) {
  FrontGrowingText text(7);
  std::string strExpected;
  for (std::string strPiece : {"a", "bcdefgh", "", "ijklmnopqrstuvw", "xy", "z"}) {
    text.prepend(strPiece);
    strExpected.insert(0, strPiece);
  }
  std::string strRead;
  text.forEachRun([&strRead](const char* pText, size_t nLength) {
    strRead.append(pText, nLength);
  });
  EXPECT_EQ(strExpected, strRead);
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
