// The token rules of the pattern language.
//
// A token is decided by its first byte after white space; only the dollar
// sign and the backslash look one byte further (an identifier needs a letter
// or underscore after the dollar, \i is the ignore-case marker). The reading
// of a bracketed set follows a small fixed algorithm whose quirks are part of
// the language: []a] is the empty set followed by two literals, and in [a-]]
// the hyphen makes the first closing bracket the upper end of a range.
#include "pattern/pattern_lexer.h"

#include "pattern/mora_exception.h"

namespace {

const char kEmptyText[] = "";

bool isWhiteSpace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The value of a hexadecimal digit, or -1 when c is none.
int hexValue(unsigned char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The byte for the escape letter after a backslash; the letter itself when
// it is not one of the control-character escapes.
unsigned char escapedByte(unsigned char c) {
  switch (c) {
    case 'a': return 7;
    case 'b': return 8;
    case 't': return 9;
    case 'n': return 10;
    case 'v': return 11;
    case 'r': return 13;
    default: return c;
  }
}

}  // namespace

PatternLexer::PatternLexer() { setText(kEmptyText); }

void PatternLexer::setText(const char* text) {
  textStart = text;
  tokenStart = text;
  cursor = text;
  currentToken = TokEnd;
}

TokenKind PatternLexer::next() {
  while (isWhiteSpace(static_cast<unsigned char>(*cursor))) ++cursor;
  tokenStart = cursor;
  unsigned char c = static_cast<unsigned char>(*cursor);
  unsigned char cNext = c == 0 ? 0 : static_cast<unsigned char>(cursor[1]);
  TokenKind tokKind = TokSet;
  switch (c) {
    case 0: tokKind = TokEnd; break;  // stays on the zero: TokEnd from now on
    case '(': tokKind = TokOpen; ++cursor; break;
    case ')': tokKind = TokClose; ++cursor; break;
    case '*': tokKind = TokStar; ++cursor; break;
    case '+': tokKind = TokPlus; ++cursor; break;
    case '?': tokKind = TokQuestion; ++cursor; break;
    case '|': tokKind = TokBar; ++cursor; break;
    case '=': tokKind = TokEquals; ++cursor; break;
    case '.':
      currentSet = CharSet().complemented();
      ++cursor;
      break;
    case '[': readBracketedSet(); break;
    default:
      if (c == '$' && (isLetter(cNext) || cNext == '_')) {
        readIdentifier();
        tokKind = TokIdent;
      } else if (c == '\\' && cNext == 'i') {
        cursor += 2;
        tokKind = TokIgnoreCase;
      } else {
        bool bIsEscape = false;
        currentSet = CharSet();
        currentSet.set(readChar(cursor, bIsEscape));
      }
      break;
  }
  currentToken = tokKind;
  return tokKind;
}

void PatternLexer::readIdentifier() {
  ++cursor;  // the dollar sign belongs to the span
  for (;;) {
    unsigned char c = static_cast<unsigned char>(*cursor);
    if (!isLetter(c) && !isDigit(c) && c != '_') break;
    ++cursor;
  }
}

void PatternLexer::expect(TokenKind kind) const {
  if (currentToken != kind) throw MORA_Exception(kind, tokenStart, textStart);
}

void PatternLexer::expectNext(TokenKind kind) {
  next();
  expect(kind);
}

unsigned char PatternLexer::readChar(const char*& pCursor, bool& bIsEscape) {
  bIsEscape = false;
  unsigned char c = static_cast<unsigned char>(*pCursor);
  if (c == 0) return 0;
  ++pCursor;
  if (c != '\\') return c;
  bIsEscape = true;
  unsigned char e = static_cast<unsigned char>(*pCursor);
  // \0 consumes only the backslash; a backslash at the very end does the
  // same, which keeps the cursor on the terminating zero.
  if (e == '0' || e == 0) return 0;
  ++pCursor;
  if (e != 'x') return escapedByte(e);
  int nHigh = hexValue(static_cast<unsigned char>(pCursor[0]));
  int nLow = nHigh < 0 ? -1 : hexValue(static_cast<unsigned char>(pCursor[1]));
  if (nLow < 0) return 'x';  // what follows the x is read as characters of its own
  pCursor += 2;
  return static_cast<unsigned char>(nHigh * 16 + nLow);
}

void PatternLexer::addRange(unsigned char low, unsigned char high, CharSet& set) {
  if (low > high) std::swap(low, high);
  for (unsigned nPos = low; nPos <= high; ++nPos) set.set(nPos);
}

// Reads [...] with the cursor on the opening bracket. c is the character
// being decided on and bIsEscape always belongs to the read that produced c:
// only an unescaped ] closes, only an unescaped - after a character makes a
// range, and only an unescaped ^ right after the bracket negates.
void PatternLexer::readBracketedSet() {
  ++cursor;
  CharSet setBuilt;
  bool bNegated = false;
  bool bIsEscape = false;
  unsigned char c = readChar(cursor, bIsEscape);
  if (c == '^' && !bIsEscape) {
    bNegated = true;
    c = readChar(cursor, bIsEscape);
  }
  bool bCutOff = false;
  while (c != 0 && !(c == ']' && !bIsEscape)) {
    bool bNextIsEscape = false;
    unsigned char d = readChar(cursor, bNextIsEscape);
    if (d == '-' && !bNextIsEscape) {
      bool bHighIsEscape = false;
      unsigned char e = readChar(cursor, bHighIsEscape);
      if (e == 0) {  // a range cut off by the end of the text
        bCutOff = true;
        break;
      }
      addRange(c, e, setBuilt);
      c = readChar(cursor, bIsEscape);
      continue;
    }
    setBuilt.set(c);
    c = d;
    bIsEscape = bNextIsEscape;
  }
  if (c == 0 || bCutOff) {
    throw MORA_Exception(tokenStart, textStart, "closing ] missing");
  }
  currentSet = bNegated ? setBuilt.complemented() : setBuilt;
}
