// Finding a pattern's literal words in a text; see factor_search.h.
#include "automaton/factor_search.h"

#include <algorithm>

#include "automaton/byte_finder.h"

namespace {

inline unsigned char foldedIf(bool bFold, unsigned char nByte) {
  return bFold ? foldCase(nByte) : nByte;
}

}  // namespace

FactorSearch::FactorSearch(const LiteralFactors& factors) : bFolded_(factors.bCaseFolded) {
  size_t nShortest = factors.shortestLength();
  bUsable_ = factors.bKnown && (factors.strings.empty() || nShortest >= 2);
  if (!bUsable_) return;
  nPrefix_ = static_cast<unsigned>(std::min<size_t>(nShortest, kMaxPrefix));
  words_ = factors.strings;
  std::sort(words_.begin(), words_.end());
  ByteBits setFirst;
  for (const std::string& strWord : words_) {
    const unsigned char* pWord = reinterpret_cast<const unsigned char*>(strWord.data());
    setFirst.set(pWord[0]);
    if (bFolded_ && pWord[0] >= 'a' && pWord[0] <= 'z') setFirst.set(pWord[0] - ('a' - 'A'));
    unsigned nHash = prefixHash(pWord, nPrefix_);
    prefixBits_[nHash / 64] |= uint64_t{1} << (nHash % 64);
    ++wordsFrom_[pWord[0] + 1];
  }
  for (unsigned nByte = 1; nByte <= 256; ++nByte) wordsFrom_[nByte] += wordsFrom_[nByte - 1];
  firstBytes_ = ByteFinder(setFirst);
}

unsigned FactorSearch::prefixHash(const unsigned char* pBytes, unsigned nPrefix) {
  uint32_t nKey = 0;
  for (unsigned i = 0; i < nPrefix; ++i) nKey = (nKey << 8) | pBytes[i];
  return (nKey * 0x9E3779B1u) >> (32 - kHashBits);
}

// Reads the second and third bytes of a hit only as far as the text goes:
// past a terminator the address stays on it, and a prefix that holds the
// terminator hashes to whatever it hashes to, which only costs a compare.
uint64_t FactorSearch::KeepWordBeginnings::operator()(const char* pBlock, uint64_t nHits) const {
  const FactorSearch& search = *pSearch;
  uint64_t nKept = 0;
  for (uint64_t nLeft = nHits; nLeft != 0; nLeft &= nLeft - 1) {
    unsigned nAt = static_cast<unsigned>(__builtin_ctzll(nLeft));
    const unsigned char* pByte = reinterpret_cast<const unsigned char*>(pBlock) + nAt;
    if (*pByte == 0) return nKept | uint64_t{1} << nAt;
    unsigned char nPrefix[kMaxPrefix] = {0, 0, 0};
    const unsigned char* pRead = pByte;
    for (unsigned i = 0; i < search.nPrefix_; ++i) {
      nPrefix[i] = foldedIf(search.bFolded_, *pRead);
      pRead += *pRead != 0;
    }
    unsigned nHash = prefixHash(nPrefix, search.nPrefix_);
    nKept |= ((search.prefixBits_[nHash / 64] >> (nHash % 64)) & 1) << nAt;
  }
  return nKept;
}

bool FactorSearch::wordAt(const unsigned char* pText) const {
  unsigned char nFirst = foldedIf(bFolded_, pText[0]);
  for (unsigned i = wordsFrom_[nFirst]; i < wordsFrom_[nFirst + 1]; ++i) {
    const std::string& strWord = words_[i];
    size_t n = 1;
    while (n < strWord.size() &&
           foldedIf(bFolded_, pText[n]) == static_cast<unsigned char>(strWord[n])) {
      ++n;  // a terminator differs from every byte of a word, so this stops there
    }
    if (n == strWord.size()) return true;
  }
  return false;
}

const char* FactorSearch::find(const char* pText) const {
  ByteHits<KeepWordBeginnings> hits(firstBytes_, pText, KeepWordBeginnings{this});
  for (const char* pAt = pText;; ++pAt) {
    pAt = hits.firstFrom(pAt);
    if (*pAt == '\0' || wordAt(reinterpret_cast<const unsigned char*>(pAt))) return pAt;
  }
}
