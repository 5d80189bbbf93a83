// PatternLexer: splits a pattern text into tokens for the parser.
//
// Every byte that is not an operator is a literal, so the lexer never rejects
// input except for a bracketed set that the text ends inside. It works on a
// zero-terminated byte string owned by the caller and only keeps pointers
// into it; error positions are offsets from the first byte of that text.
// The parser pulls one token at a time and looks at the current one, so the
// lexer keeps exactly one token of state: its kind, its span and, for a set
// token, its CharSet.
#ifndef MORVANE_PATTERN_PATTERN_LEXER_H_
#define MORVANE_PATTERN_PATTERN_LEXER_H_

#include <utility>

#include "pattern/char_set.h"
#include "pattern/token_kind.h"

class PatternLexer {
 public:
  PatternLexer();

  // Starts reading text from its first byte; the current token is TokEnd
  // until next() is called. Nothing else is reset.
  void setText(const char* text);

  // Reads the next token and makes it the current one.
  TokenKind next();

  TokenKind token() const { return currentToken; }
  // [first byte of the current token, first byte not yet consumed).
  std::pair<const char*, const char*> tokenSpan() const { return {tokenStart, cursor}; }
  CharSet tokenSet() const { return currentSet; }
  const char* text() const { return textStart; }

  // Throws the expected-token MORA_Exception unless the current token is of
  // the given kind; consumes nothing.
  void expect(TokenKind kind) const;
  // next(), then expect(kind).
  void expectNext(TokenKind kind);

  // Reads one character, escaped or not, at pCursor and moves pCursor past
  // it; bIsEscape tells whether it was written with a backslash. Never moves
  // past the terminating zero byte.
  static unsigned char readChar(const char*& pCursor, bool& bIsEscape);
  // Adds every byte between the two bounds, in whichever order they come.
  static void addRange(unsigned char low, unsigned char high, CharSet& set);

 private:
  void readBracketedSet();
  void readIdentifier();

  const char* textStart;
  const char* tokenStart;
  const char* cursor;
  // The operations tokenSet() and token() own the natural names, so the two
  // fields that back them are called currentSet and currentToken.
  CharSet currentSet;
  TokenKind currentToken;
};

#endif  // MORVANE_PATTERN_PATTERN_LEXER_H_
