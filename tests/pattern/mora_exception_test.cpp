// Tests of the error value: the token-name table and the two ways of
// composing a message with its position.
#include "pattern/mora_exception.h"

#include <gtest/gtest.h>

namespace {

TEST(TokenName, EveryKindHasItsDisplayName) {
  const struct {
    int kind;
    const char* name;
  } rows[] = {
      {1, "end of string"}, {2, "illegal character"}, {4, ""},   {32, "*"},
      {64, "+"},            {128, "="},               {256, "?"}, {512, "|"},
      {1024, "[<characters>]"}, {2048, "("},          {4096, ")"}, {8192, ""},
      {0, ""},              {8, ""},                  {16, ""},  {-1, ""},
      {1 | 32, ""},
  };
  for (const auto& row : rows) EXPECT_EQ(tokenName(row.kind), row.name) << "kind " << row.kind;
}

TEST(MoraException, MessageFormKeepsTheMessageAndMeasuresTheOffset) {
  const char* text = "  [abc";
  MORA_Exception e(text + 2, text, "closing ] missing");
  EXPECT_EQ(e.message, "closing ] missing");
  EXPECT_EQ(e.position, 2);
}

TEST(MoraException, ExpectedTokenFormAppendsTheSuffixToTheName) {
  const char* text = "(a";
  MORA_Exception eClose(4096, text + 2, text);
  EXPECT_EQ(eClose.message, ") expected\r\n  ");
  EXPECT_EQ(eClose.position, 2);
  MORA_Exception eEquals(128, text, text);
  EXPECT_EQ(eEquals.message, "= expected\r\n  ");
  // Identifiers have no display name: the suffix stands alone, blank first.
  MORA_Exception eIdent(4, text, text);
  EXPECT_EQ(eIdent.message, " expected\r\n  ");
  EXPECT_EQ(eIdent.position, 0);
}

}  // namespace
