// Case-blind comparison of ASCII strings, as the tool uses it everywhere.
//
// Option letters, the answers to its questions, the system-folder prefixes
// and names that differ in case alone are all compared without regard to
// the case of the letters A to Z; every other byte, those of the ANSI code
// page above 127 included, must match exactly, as the system's own
// comparisons of names treat them.
#ifndef MORVANE_TOOL_ASCII_CASE_H_
#define MORVANE_TOOL_ASCII_CASE_H_

#include <cstddef>
#include <string>

#include "pattern/ascii_case.h"

// Whether strText begins with strPrefix, ignoring the case of ASCII letters.
inline bool startsWithIgnoringCase(const std::string& strText, const std::string& strPrefix) {
  if (strText.size() < strPrefix.size()) return false;
  for (size_t nPos = 0; nPos < strPrefix.size(); ++nPos) {
    if (toLowerAscii(static_cast<unsigned char>(strText[nPos])) !=
        toLowerAscii(static_cast<unsigned char>(strPrefix[nPos]))) {
      return false;
    }
  }
  return true;
}

inline bool equalIgnoringCase(const std::string& strA, const std::string& strB) {
  return strA.size() == strB.size() && startsWithIgnoringCase(strA, strB);
}

#endif  // MORVANE_TOOL_ASCII_CASE_H_
