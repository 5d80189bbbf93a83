// Tests of PatternLexer: the token each kind of byte sequence yields, the
// escapes of readChar, the reading of bracketed sets with their quirks, token
// spans, and the expected-token errors.
#include "pattern/pattern_lexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pattern/mora_exception.h"
#include "tests/pattern/token_text.h"

namespace {

// Every token of text, rendered: sets as {members}, identifiers with their
// span, other kinds by name; a thrown error as "error: <message> @<pos>".
std::vector<std::string> lexAll(const std::string& strText) {
  PatternLexer lexer;
  lexer.setText(strText.c_str());
  std::vector<std::string> vecTokens;
  try {
    for (int nGuard = 0; nGuard < 64; ++nGuard) {
      TokenKind kind = lexer.next();
      if (kind == TokSet) {
        vecTokens.push_back(token_text::describeSet(lexer.tokenSet()));
      } else if (kind == TokIdent) {
        std::pair<const char*, const char*> span = lexer.tokenSpan();
        vecTokens.push_back("Ident(" + std::string(span.first, span.second) + ")");
      } else {
        vecTokens.push_back(token_text::kindName(kind));
      }
      if (kind == TokEnd) break;
    }
  } catch (const MORA_Exception& e) {
    vecTokens.push_back("error: " + e.message + " @" + std::to_string(e.position));
  }
  return vecTokens;
}

struct LexRow {
  std::string text;
  std::vector<std::string> tokens;
};

void checkRows(const std::vector<LexRow>& vecRows) {
  for (const LexRow& row : vecRows) {
    EXPECT_EQ(lexAll(row.text), row.tokens) << "text: \"" << row.text << "\"";
  }
}

TEST(LexerTokens, OperatorsLiteralsAndWhiteSpace) {
  checkRows({
      {"", {"End"}},
      {"  ", {"End"}},
      {"a b", {"{a}", "{b}", "End"}},
      {"\t\n\v\f\r a", {"{a}", "End"}},
      {"()*+?|=", {"Open", "Close", "Star", "Plus", "Question", "Bar", "Equals", "End"}},
      {"]^-", {"{]}", "{^}", "{-}", "End"}},
      {std::string("\x01\x80\xff", 3), {"{\\x01}", "{\\x80}", "{\\xFF}", "End"}},
      {".", {"^{}", "End"}},
      {"\\.", {"{.}", "End"}},
      {"\\*\\(\\$", {"{*}", "{(}", "{$}", "End"}},
  });
}

TEST(LexerTokens, Escapes) {
  checkRows({
      {"\\ ", {"{\\x20}", "End"}},
      {"\\x41", {"{A}", "End"}},
      {"\\x4a\\x4A", {"{J}", "{J}", "End"}},
      {"\\xff\\x00", {"{\\xFF}", "{\\x00}", "End"}},
      {"\\x4", {"{x}", "{4}", "End"}},
      {"\\xg1", {"{x}", "{g}", "{1}", "End"}},
      {"\\x", {"{x}", "End"}},
      {"\\0", {"{\\x00}", "{0}", "End"}},
      {"\\n \\t \\r \\a \\b \\v",
       {"{\\x0A}", "{\\x09}", "{\\x0D}", "{\\x07}", "{\\x08}", "{\\x0B}", "End"}},
      {"\\f", {"{f}", "End"}},
      {"\\i", {"IgnoreCase", "End"}},
      {"\\I", {"{I}", "End"}},
      {"\\\\i", {"{\\}", "{i}", "End"}},
      // A lone backslash at the end reads as byte 0 and never passes the end.
      {"\\", {"{\\x00}", "End"}},
      {"a\\", {"{a}", "{\\x00}", "End"}},
  });
}

TEST(LexerTokens, Identifiers) {
  checkRows({
      {"$a1_b", {"Ident($a1_b)", "End"}},
      {"$_x", {"Ident($_x)", "End"}},
      {"$ab+", {"Ident($ab)", "Plus", "End"}},
      {"$a-b", {"Ident($a)", "{-}", "{b}", "End"}},
      {"$1", {"{$}", "{1}", "End"}},
      {"$", {"{$}", "End"}},
      {"$ a", {"{$}", "{a}", "End"}},
  });
}

TEST(LexerBracketedSets, MembersRangesAndNegation) {
  checkRows({
      {"[^a-c]", {"^{abc}", "End"}},  // byte 0 stays a member
      {"[z-a]", {"{abcdefghijklmnopqrstuvwxyz}", "End"}},
      {"[--/]", {"{-./}", "End"}},
      {"[-a]", {"{-a}", "End"}},
      {"[a\\-z]", {"{-az}", "End"}},
      {"[a-c-e]", {"{-abce}", "End"}},
      {"[\\]]", {"{]}", "End"}},
      {"[a^]", {"{^a}", "End"}},
      {"[^^]", {"^{^}", "End"}},
      {"[\\^a]", {"{^a}", "End"}},
      {"[.*(]", {"{(*.}", "End"}},
      {"[\\x41-C\\n]", {"{\\x0AABC}", "End"}},
      {"[ ]", {"{\\x20}", "End"}},
  });
}

TEST(LexerBracketedSets, ClosingBracketQuirks) {
  checkRows({
      {"[]a]", {"{}", "{a}", "{]}", "End"}},
      {"[]", {"{}", "End"}},
      {"[^]", {"^{}", "End"}},
      {"[a-]]", {"{]^_`a}", "End"}},
      {"[a-\\]]", {"{]^_`a}", "End"}},
  });
}

TEST(LexerBracketedSets, UnclosedSetIsReportedAtTheOpeningBracket) {
  checkRows({
      {"[a-]", {"error: closing ] missing @0"}},
      {"[abc", {"error: closing ] missing @0"}},
      {"  [", {"error: closing ] missing @2"}},
      {"[\\0]", {"error: closing ] missing @0"}},
      {"[a-\\0]", {"error: closing ] missing @0"}},
      {"[a\\", {"error: closing ] missing @0"}},
      {"[a-", {"error: closing ] missing @0"}},
      {"ab [x", {"{a}", "{b}", "error: closing ] missing @3"}},
  });
}

struct ReadCharRow {
  std::string input;
  unsigned value;
  bool escape;
  size_t consumed;
};

TEST(LexerReadChar, ValueEscapeFlagAndBytesConsumed) {
  const ReadCharRow rows[] = {
      {"", 0, false, 0},       {"a", 'a', false, 1},   {"\\", 0, true, 1},
      {"\\0", 0, true, 1},     {"\\a", 7, true, 2},    {"\\b", 8, true, 2},
      {"\\t", 9, true, 2},     {"\\n", 10, true, 2},   {"\\v", 11, true, 2},
      {"\\r", 13, true, 2},    {"\\f", 'f', true, 2},  {"\\\\", '\\', true, 2},
      {"\\]", ']', true, 2},   {"\\x7e", 0x7E, true, 4}, {"\\xA0", 0xA0, true, 4},
      {"\\x7", 'x', true, 2},  {"\\xz0", 'x', true, 2}, {"\\x", 'x', true, 2},
  };
  for (const ReadCharRow& row : rows) {
    const char* pCursor = row.input.c_str();
    bool bIsEscape = !row.escape;
    unsigned nValue = PatternLexer::readChar(pCursor, bIsEscape);
    EXPECT_EQ(nValue, row.value) << row.input;
    EXPECT_EQ(bIsEscape, row.escape) << row.input;
    EXPECT_EQ(static_cast<size_t>(pCursor - row.input.c_str()), row.consumed) << row.input;
  }
}

TEST(LexerAddRange, EitherOrderGivesTheSameInclusiveRange) {
  CharSet setUp;
  CharSet setDown;
  PatternLexer::addRange(0x7F, 0x81, setUp);
  PatternLexer::addRange(0x81, 0x7F, setDown);
  EXPECT_EQ(setUp, setDown);
  EXPECT_EQ(setUp.count(), 3);
  EXPECT_TRUE(setUp.test(0x80));  // compared as unsigned, not as signed char
  CharSet setAll;
  PatternLexer::addRange(255, 0, setAll);
  EXPECT_EQ(setAll.count(), 256);
}

TEST(LexerState, NewTextReportsEndUntilNextIsCalled) {
  PatternLexer lexer;
  EXPECT_EQ(lexer.token(), TokEnd);
  lexer.setText("a");
  lexer.next();
  lexer.setText("(");
  EXPECT_EQ(lexer.token(), TokEnd);
  EXPECT_EQ(lexer.next(), TokOpen);
}

TEST(LexerState, EndIsStickyAndOnlySetTokensRewriteTheSet) {
  const char* text = "a(";
  PatternLexer lexer;
  lexer.setText(text);
  lexer.next();
  EXPECT_EQ(lexer.next(), TokOpen);
  EXPECT_EQ(token_text::describeSet(lexer.tokenSet()), "{a}");
  EXPECT_EQ(lexer.next(), TokEnd);
  EXPECT_EQ(lexer.next(), TokEnd);
  EXPECT_EQ(lexer.tokenSpan().first, text + 2);
  EXPECT_EQ(lexer.tokenSpan().second, text + 2);
}

TEST(LexerState, SpanCoversTheTokenAfterItsWhiteSpace) {
  struct SpanRow {
    const char* text;
    int start;
    int end;
  };
  const SpanRow rows[] = {
      {"  $abc x", 2, 6}, {" [a-z]", 1, 6}, {"\\x41", 0, 4}, {"\\0", 0, 1},
      {"\t\\i", 1, 3},    {"  ", 2, 2},     {"x", 0, 1},
  };
  for (const SpanRow& row : rows) {
    PatternLexer lexer;
    lexer.setText(row.text);
    lexer.next();
    EXPECT_EQ(lexer.tokenSpan().first - row.text, row.start) << row.text;
    EXPECT_EQ(lexer.tokenSpan().second - row.text, row.end) << row.text;
  }
}

TEST(LexerExpect, MismatchThrowsExpectedTokenErrorAtTheToken) {
  const char* text = "$d [0-9]";
  PatternLexer lexer;
  lexer.setText(text);
  lexer.next();
  EXPECT_NO_THROW(lexer.expect(TokIdent));
  try {
    lexer.expectNext(TokEquals);
    FAIL() << "expectNext accepted a set token as an equals sign";
  } catch (const MORA_Exception& e) {
    EXPECT_EQ(e.message, "= expected\r\n  ");
    EXPECT_EQ(e.position, 3);
  }
  // expect consumes nothing: the set is still the current token.
  EXPECT_EQ(lexer.token(), TokSet);
  EXPECT_NO_THROW(lexer.expect(TokSet));
}

}  // namespace
