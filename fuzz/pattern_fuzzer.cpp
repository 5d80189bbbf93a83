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
//   its new tables;
// - when the automaton is small, every search from the start and matchAt at
//   the first offsets agree with a plain simulation of the parser's
//   automaton for the same text (tests/support/nfa_search_reference.h).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "automaton/pattern.h"
#include "fuzz/scan_checks.h"
#include "pattern/pattern_parser.h"
#include "tests/support/vector_search_setting.h"

namespace {

// MORVANE_VECTOR_SEARCH=off fuzzes the searches without their vector path.
[[maybe_unused]] const bool kVectorSearch = applyVectorSearchSetting();

// Texts beyond this length add nothing but time: names are short.
const size_t kMaxTextLength = 256;
const size_t kMaxTexts = 6;
// The reference simulation is used on automata up to this many states, and
// on this many bytes of each text: it costs a set operation per state and
// byte, and small automata already hold every construct.
const size_t kMaxReferenceStates = 400;
const long kMaxReferenceText = 48;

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

// Compares the compiled pattern with the simulation of the automaton that a
// fresh parser builds from the same text.
void compareWithReference(Pattern& pattern, const std::string& strPattern,
                          const std::vector<std::string>& vecTexts) {
  PatternParser parser(0);
  const NfaState* pStart = parser.parse(strPattern);
  if (parser.ownedStates().size() > kMaxReferenceStates) return;
  NfaReference reference(pStart);
  for (const std::string& strFull : vecTexts) {
    std::string strText = strFull.substr(0, kMaxReferenceText);
    setFuzzContext(strPattern, strText);
    const char* pText = strText.c_str();
    long nLength = static_cast<long>(strText.size());
    for (long nAt = 0; nAt <= nLength; ++nAt) {
      for (bool bSearch : {true, false}) {
        const char* pCur = pText + nAt;
        ScanOutcome actual{false, -1, 0, false};
        actual.bMatched = bSearch ? pattern.findNext(&pCur, &actual.nMatchLen, &actual.bEosFound)
                                  : pattern.matchAt(&pCur, &actual.nMatchLen, &actual.bEosFound);
        actual.nCur = pCur - pText;
        FUZZ_CHECK(actual == (bSearch ? reference.findNext(strText, nAt)
                                      : reference.matchAt(strText, nAt)));
      }
    }
  }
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
  if (first.location == 0) compareWithReference(pattern, strFirst, vecTexts);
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
