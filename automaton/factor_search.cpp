// Finding a pattern's literal words in a text; see factor_search.h.
#include "automaton/factor_search.h"

FactorSearch::FactorSearch(const LiteralFactors& factors)
    : bFolded_(factors.bCaseFolded), words_(factors.strings) {
  bUsable_ = factors.bKnown && words_.size() <= static_cast<size_t>(WordFilter::kMaxWords) &&
             (words_.empty() || factors.shortestLength() >= 2);
  if (bUsable_) filter_ = WordFilter(words_, bFolded_);
}

// A terminator differs from every byte of a word, so a compare never reads
// past it.
bool FactorSearch::wordAt(const unsigned char* pText) const {
  for (const std::string& strWord : words_) {
    size_t n = 0;
    while (n < strWord.size() &&
           (bFolded_ ? foldCase(pText[n]) : pText[n]) == static_cast<unsigned char>(strWord[n])) {
      ++n;
    }
    if (n == strWord.size()) return true;
  }
  return false;
}

const char* FactorSearch::find(const char* pText) const {
  for (const char* pBlock = pText;; pBlock += ByteFinder::kBlock) {
    uint64_t nCandidates = filter_.blockCandidates(pBlock);
    for (; nCandidates != 0; nCandidates &= nCandidates - 1) {
      const char* pAt = pBlock + __builtin_ctzll(nCandidates);
      if (*pAt == '\0' || wordAt(reinterpret_cast<const unsigned char*>(pAt))) return pAt;
    }
  }
}
