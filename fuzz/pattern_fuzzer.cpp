// Fuzz target: pattern texts compiled and run over texts made from the input.
//
// The input is split at its zero bytes: the first piece is a pattern text,
// the second (if any) a second pattern text compiled into the same object
// afterwards, and the remaining pieces are texts to scan. The pattern texts
// themselves and the empty text are scanned too, since a literal pattern
// finds itself and the empty text is where empty matches and the end rules
// meet.
//
// Checked, besides the scan invariants of scan_checks.h:
// - a pattern that never compiled matches nothing;
// - every compile result is a well-formed PatternError;
// - a failed compile leaves every scan result exactly as it was;
// - a successful second compile behaves exactly like the same text compiled
//   into a fresh object: the history of a pattern object does not leak into
//   its new tables.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "automaton/pattern.h"
#include "fuzz/scan_checks.h"

namespace {

// Texts beyond this length add nothing but time: names are short.
const size_t kMaxTextLength = 256;
const size_t kMaxTexts = 6;

std::vector<std::string> splitAtZeros(const uint8_t* pData, size_t nSize) {
  std::vector<std::string> vecPieces(1);
  for (size_t i = 0; i < nSize; ++i) {
    if (pData[i] == 0) {
      vecPieces.emplace_back();
    } else {
      vecPieces.back().push_back(static_cast<char>(pData[i]));
    }
  }
  return vecPieces;
}

std::vector<std::string> textsFrom(const std::vector<std::string>& vecPieces) {
  std::vector<std::string> vecTexts{std::string()};
  for (size_t i = 0; i < vecPieces.size() && vecTexts.size() < kMaxTexts; ++i) {
    vecTexts.push_back(vecPieces[i].substr(0, kMaxTextLength));
  }
  return vecTexts;
}

std::vector<std::vector<ScanOutcome>> scanAll(Pattern& pattern, const std::string& strPattern,
                                              const std::vector<std::string>& vecTexts) {
  std::vector<std::vector<ScanOutcome>> vecAll;
  for (const std::string& strText : vecTexts) {
    setFuzzContext(strPattern, strText);
    vecAll.push_back(scanAndCheck(pattern, strText));
  }
  return vecAll;
}

bool anyMatch(const std::vector<std::vector<ScanOutcome>>& vecAll) {
  for (const auto& vecOutcomes : vecAll) {
    for (const ScanOutcome& result : vecOutcomes) {
      if (result.bMatched) return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
  std::vector<std::string> vecPieces = splitAtZeros(pData, nSize);
  const std::string strFirst = vecPieces[0];
  const bool bHasSecond = vecPieces.size() > 1;
  const std::string strSecond = bHasSecond ? vecPieces[1] : std::string();
  std::vector<std::string> vecTexts = textsFrom(vecPieces);

  Pattern pattern(0);
  setFuzzContext(strFirst, std::string());
  FUZZ_CHECK(!anyMatch(scanAll(pattern, "(never compiled)", vecTexts)));

  PatternError first = pattern.compile(strFirst);
  setFuzzContext(strFirst, std::string());
  checkErrorRecord(first, effectiveLength(strFirst));
  FUZZ_CHECK(first.location != 1);
  std::vector<std::vector<ScanOutcome>> vecBefore = scanAll(pattern, strFirst, vecTexts);
  if (first.location != 0) FUZZ_CHECK(!anyMatch(vecBefore));
  if (!bHasSecond) return 0;

  PatternError second = pattern.compile(strSecond);
  setFuzzContext(strSecond, std::string());
  checkErrorRecord(second, effectiveLength(strSecond));
  FUZZ_CHECK(second.location != 1);
  std::vector<std::vector<ScanOutcome>> vecAfter = scanAll(pattern, strSecond, vecTexts);
  if (second.location != 0) {
    FUZZ_CHECK(vecAfter == vecBefore);
    return 0;
  }
  Pattern fresh(0);
  PatternError again = fresh.compile(strSecond);
  FUZZ_CHECK(again.location == 0);
  FUZZ_CHECK(scanAll(fresh, strSecond, vecTexts) == vecAfter);
  return 0;
}
