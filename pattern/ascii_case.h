// The case of ASCII letters, the only case the program knows.
//
// The pattern language's \i adds the lower-case forms of the letters A to Z,
// the words a pattern's matches begin with may be compared with a name in
// either case, and the tool compares option letters, answers and names
// without regard to case: all of them mean the letters A to Z and a to z
// alone. Every other byte, those of the ANSI code page above 127 included,
// has no case and stays as it is.
#ifndef MORVANE_PATTERN_ASCII_CASE_H_
#define MORVANE_PATTERN_ASCII_CASE_H_

// The lower-case letter for an upper-case ASCII letter; any other value as it
// is (a byte taken as unsigned, or a key code).
constexpr int toLowerAscii(int nChar) {
  return nChar >= 'A' && nChar <= 'Z' ? nChar + ('a' - 'A') : nChar;
}

#endif  // MORVANE_PATTERN_ASCII_CASE_H_
