// Renders tokens and character sets as short strings, so that lexer and
// fragment tests can be written as tables of expected text and a failure
// shows what was produced instead.
#ifndef MORVANE_TESTS_PATTERN_TOKEN_TEXT_H_
#define MORVANE_TESTS_PATTERN_TOKEN_TEXT_H_

#include <cstdio>
#include <string>

#include "pattern/char_set.h"
#include "pattern/token_kind.h"

namespace token_text {

// Members in ascending order; printable ASCII as itself, other bytes as \xHH.
inline std::string listMembers(const CharSet& set, bool bWanted) {
  std::string strOut;
  for (unsigned nPos = 0; nPos < 256; ++nPos) {
    if (set.test(nPos) != bWanted) continue;
    if (nPos > 32 && nPos < 127) {
      strOut += static_cast<char>(nPos);
    } else {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02X", nPos);
      strOut += buffer;
    }
  }
  return strOut;
}

// {abc} for small sets; ^{abc} for a set holding every byte but a, b and c.
inline std::string describeSet(const CharSet& set) {
  if (set.count() > 128) return "^{" + listMembers(set, false) + "}";
  return "{" + listMembers(set, true) + "}";
}

inline const char* kindName(TokenKind kind) {
  switch (kind) {
    case TokEnd: return "End";
    case TokIllegal: return "Illegal";
    case TokIdent: return "Ident";
    case TokStar: return "Star";
    case TokPlus: return "Plus";
    case TokEquals: return "Equals";
    case TokQuestion: return "Question";
    case TokBar: return "Bar";
    case TokSet: return "Set";
    case TokOpen: return "Open";
    case TokClose: return "Close";
    case TokIgnoreCase: return "IgnoreCase";
  }
  return "?";
}

}  // namespace token_text

#endif  // MORVANE_TESTS_PATTERN_TOKEN_TEXT_H_
