// The benchmark patterns; see pattern_set.h.
#include "pattern_set.h"

#include "corpus.h"

namespace {

std::string joinWithBars(const std::vector<std::string>& vecWords) {
  std::string strJoined;
  for (const std::string& strWord : vecWords) strJoined += (strJoined.empty() ? "" : "|") + strWord;
  return strJoined;
}

std::string repeated(const std::string& strPart, int nTimes) {
  std::string strResult;
  for (int i = 0; i < nTimes; ++i) strResult += strPart;
  return strResult;
}

std::vector<BenchPattern> makePatterns() {
  std::string strPlaces = "(" + joinWithBars(corpusPlaceWords()) + ")";
  return {
      {"literal", "holiday", "holiday", false},
      {"literal-i", "(SUMMER)\\i", "summer", true},
      {"extensions", "\\.(jpe?g|png|gif|tiff?|heic|webp|JPG|ARW)",
       "\\.(jpe?g|png|gif|tiff?|heic|webp|JPG|ARW)", false},
      {"set-plus", "_[0-9]+\\.", "_[0-9]+\\.", false},
      {"dot-star", "IMG.*\\.JPG", "IMG.*\\.JPG", false},
      {"camera-prefix", "(DSCF?|IMG_|PXL_|GOPR)[0-9]", "(DSCF?|IMG_|PXL_|GOPR)[0-9]", false},
      {"alt-50-words", strPlaces, strPlaces, false},
      {"almost-none", repeated("[0-9]", 12), "[0-9]{12}", false},
      {"everything", ".*", ".*", false},
  };
}

}  // namespace

const std::vector<BenchPattern>& benchPatterns() {
  static const std::vector<BenchPattern> vecPatterns = makePatterns();
  return vecPatterns;
}
