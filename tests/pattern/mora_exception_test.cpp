// Tests of the token-name table of the error value, including the kinds no
// error message names. The messages themselves, in both their forms, are
// pinned with their positions by the lexer and parser error tables.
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

}  // namespace
