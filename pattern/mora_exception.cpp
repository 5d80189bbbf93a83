// The token-name table and the two ways of composing an error message.
//
// The table is searched from the top and the first matching row wins, which
// keeps the lookup a plain scan over ten constant rows; identifiers and the
// ignore-case marker deliberately have no row, so asking for them yields the
// bare " expected" suffix that a definition without a name reports.
#include "pattern/mora_exception.h"

#include <utility>

namespace {

struct TokenNameRow {
  int kind;
  const char* name;
};

const TokenNameRow kTokenNames[] = {
    {1, "end of string"}, {2, "illegal character"}, {32, "*"},
    {64, "+"},            {128, "="},               {256, "?"},
    {512, "|"},           {1024, "[<characters>]"}, {2048, "("},
    {4096, ")"},
};

}  // namespace

std::string tokenName(int kind) {
  for (const TokenNameRow& row : kTokenNames) {
    if (row.kind == kind) return row.name;
  }
  return std::string();
}

MORA_Exception::MORA_Exception(const char* pTokenStart, const char* pTextStart,
                               std::string strMessage)
    : message(std::move(strMessage)), position(static_cast<int>(pTokenStart - pTextStart)) {}

MORA_Exception::MORA_Exception(int kind, const char* pTokenStart, const char* pTextStart)
    : message(tokenName(kind) + " expected\r\n  "),
      position(static_cast<int>(pTokenStart - pTextStart)) {}
