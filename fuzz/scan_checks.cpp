// Invariants of scanning shared by the fuzz targets (see scan_checks.h).
#include "fuzz/scan_checks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// matchAt is tried at this many offsets from the start at most: enough for
// file names, and it keeps one input's cost linear in practice.
const long kMatchAtOffsets = 96;

std::string g_strPattern;
std::string g_strText;

void printEscaped(const char* strLabel, const std::string& strValue) {
  std::fprintf(stderr, "%s \"", strLabel);
  for (unsigned char c : strValue) {
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
      std::fputc(c, stderr);
    } else {
      std::fprintf(stderr, "\\x%02x", c);
    }
  }
  std::fprintf(stderr, "\"\n");
}

ScanOutcome outcome(bool bMatched, int nMatchLen, const char* pCur, const char* pText,
                    bool bEosFound) {
  return ScanOutcome{bMatched, nMatchLen, static_cast<long>(pCur - pText), bEosFound};
}

// Searches from nFrom until the search fails, confirming each match.
void checkSearches(PatternScanner& pattern, const char* pText, long nLength,
                   std::vector<ScanOutcome>& vecOutcomes) {
  const char* pEnd = pText + nLength;
  const char* pFrom = pText;
  while (pFrom <= pEnd) {
    const char* pCur = pFrom;
    int nMatchLen = -1;
    bool bEosFound = false;
    bool bMatched = pattern.findNext(&pCur, &nMatchLen, &bEosFound);
    vecOutcomes.push_back(outcome(bMatched, nMatchLen, pCur, pText, bEosFound));
    FUZZ_CHECK(pCur >= pFrom && pCur <= pEnd);
    FUZZ_CHECK(nMatchLen >= 0 && nMatchLen <= pCur - pFrom);
    FUZZ_CHECK(bEosFound == (*pCur == '\0'));
    if (!bMatched) {
      // A search only gives up once an attempt has walked to the end.
      FUZZ_CHECK(pCur == pEnd);
      return;
    }
    const char* pStart = pCur - nMatchLen;
    const char* pAgain = pStart;
    int nAgainLen = -1;
    bool bAgainEos = false;
    FUZZ_CHECK(pattern.matchAt(&pAgain, &nAgainLen, &bAgainEos));
    FUZZ_CHECK(nAgainLen == nMatchLen && pAgain == pCur && bAgainEos == bEosFound);
    // An empty match leaves the cursor where it was; the caller steps on.
    pFrom = nMatchLen > 0 ? pCur : pCur + 1;
  }
}

// matchAt at each of the first offsets; a longest match found there must be
// the one a search from the same offset finds, since a byte that begins a
// match is never skipped.
void checkMatchAt(PatternScanner& pattern, const char* pText, long nLength,
                  std::vector<ScanOutcome>& vecOutcomes) {
  const char* pEnd = pText + nLength;
  for (long nAt = 0; nAt <= nLength && nAt < kMatchAtOffsets; ++nAt) {
    const char* pCur = pText + nAt;
    int nMatchLen = -1;
    bool bEosFound = false;
    bool bMatched = pattern.matchAt(&pCur, &nMatchLen, &bEosFound);
    vecOutcomes.push_back(outcome(bMatched, nMatchLen, pCur, pText, bEosFound));
    FUZZ_CHECK(pCur >= pText + nAt && pCur <= pEnd);
    FUZZ_CHECK(nMatchLen == pCur - (pText + nAt));
    FUZZ_CHECK(bEosFound == (*pCur == '\0'));
    if (!bMatched) continue;
    const char* pSearch = pText + nAt;
    int nSearchLen = -1;
    bool bSearchEos = false;
    FUZZ_CHECK(pattern.findNext(&pSearch, &nSearchLen, &bSearchEos));
    FUZZ_CHECK(pSearch == pCur && nSearchLen == nMatchLen && bSearchEos == bEosFound);
  }
}

}  // namespace

void fuzzViolation(const char* strCheck, const char* strFile, int nLine) {
  std::fprintf(stderr, "\nFuzz invariant violated at %s:%d: %s\n", strFile, nLine, strCheck);
  printEscaped("pattern", g_strPattern);
  printEscaped("text", g_strText);
  std::abort();
}

void setFuzzContext(const std::string& strPattern, const std::string& strText) {
  g_strPattern = strPattern;
  g_strText = strText;
}

int effectiveLength(const std::string& strText) {
  return static_cast<int>(std::strlen(strText.c_str()));
}

std::vector<ScanOutcome> scanAndCheck(PatternScanner& pattern, const std::string& strText) {
  g_strText = strText;
  const char* pText = strText.c_str();
  long nLength = effectiveLength(strText);
  std::vector<ScanOutcome> vecOutcomes;
  checkSearches(pattern, pText, nLength, vecOutcomes);
  checkMatchAt(pattern, pText, nLength, vecOutcomes);
  return vecOutcomes;
}

void checkErrorRecord(const PatternError& error, int nPartLength) {
  if (error.location == 0) {
    FUZZ_CHECK(error.message.empty() && error.position == 0);
    return;
  }
  FUZZ_CHECK(error.location == 1 || error.location == 2);
  FUZZ_CHECK(!error.message.empty());
  FUZZ_CHECK(error.position >= 0 && error.position <= nPartLength);
}
