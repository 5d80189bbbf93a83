// The scanner's vector path as a test run asks for it.
//
// MORVANE_VECTOR_SEARCH=off makes every block test of the run go byte by
// byte, so that the same tests check both paths: the answers must not
// differ. It must take effect before the first pattern is compiled, since a
// compiled pattern keeps the path it was compiled with; the tests and fuzz
// targets apply it while the program starts.
#ifndef MORVANE_TESTS_SUPPORT_VECTOR_SEARCH_SETTING_H_
#define MORVANE_TESTS_SUPPORT_VECTOR_SEARCH_SETTING_H_

#include <cstdlib>
#include <cstring>

#include "automaton/byte_finder.h"

// Applies the setting; returns whether the vector path is on.
inline bool applyVectorSearchSetting() {
  const char* strValue = std::getenv("MORVANE_VECTOR_SEARCH");
  if (strValue != nullptr && std::strcmp(strValue, "off") == 0) setVectorSearch(false);
  return vectorSearchEnabled();
}

#endif  // MORVANE_TESTS_SUPPORT_VECTOR_SEARCH_SETTING_H_
