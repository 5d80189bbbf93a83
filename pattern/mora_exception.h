// MORA_Exception: the one error the pattern library throws.
//
// A failure to read a pattern or a definition is reported as a message and
// the byte offset of the offending token. The exception is a plain value with
// no pointer into the pattern text, because the text is usually a by-value
// parameter of the parser that dies while the exception is still in flight.
// The pattern object catches it by value and turns it into its own result.
#ifndef MORVANE_PATTERN_MORA_EXCEPTION_H_
#define MORVANE_PATTERN_MORA_EXCEPTION_H_

#include <string>

struct MORA_Exception {
  // A failure with a ready-made message, found at the token that begins at
  // pTokenStart in the text that begins at pTextStart.
  MORA_Exception(const char* pTokenStart, const char* pTextStart, std::string message);

  // "<name of kind> expected\r\n  ": the grammar wanted a token of this kind
  // and found the one that begins at pTokenStart instead.
  MORA_Exception(int kind, const char* pTokenStart, const char* pTextStart);

  std::string message;
  int position;
};

// The display name of a token kind in error messages; the empty string for
// kinds that have no name (identifiers, ignore-case) and for unknown values.
std::string tokenName(int kind);

#endif  // MORVANE_PATTERN_MORA_EXCEPTION_H_
