// A hash of grams over many words; see word_index.h.
#include "tool/word_index.h"

#include <algorithm>
#include <cstring>

#include "pattern/ascii_case.h"

namespace {

constexpr size_t kGramLengths[3] = {3, 4, 8};

void foldInPlace(std::string& str) {
  for (char& ch : str) ch = static_cast<char>(toLowerAscii(static_cast<unsigned char>(ch)));
}

// Multiplicative hashing, taking the product's top bits: they depend on
// every byte of the key, the low ones only on its first bytes.
size_t slotOf(uint64_t nKey, unsigned nShift) {
  return static_cast<size_t>((nKey * 0x9E3779B97F4A7C15ull) >> nShift);
}

// 64 less the bits of the smallest power of two of at least nNeeded.
unsigned shiftFor(size_t nNeeded) {
  unsigned nShift = 64;
  for (size_t nSize = 1; nSize < nNeeded; nSize *= 2) --nShift;
  return nShift;
}

}  // namespace

// The gram's bytes as one number; copies of a fixed size are single loads.
uint64_t WordIndex::gramKey(const char* pBytes, size_t nGram) {
  uint64_t nKey = 0;
  switch (nGram) {
    case 3: std::memcpy(&nKey, pBytes, 3); break;
    case 4: std::memcpy(&nKey, pBytes, 4); break;
    default: std::memcpy(&nKey, pBytes, 8); break;
  }
  return nKey;
}

// The longest gram that fits the word.
WordIndex::GramTable& WordIndex::tableFor(size_t nLength) {
  GramTable* pTable = &tables_[0];
  for (GramTable& table : tables_) {
    if (kGramLengths[&table - tables_] <= nLength) pTable = &table;
  }
  pTable->nGram = kGramLengths[pTable - tables_];
  return *pTable;
}

void WordIndex::add(const std::string& strWord, uint32_t nId) {
  std::string strFolded = strWord;
  foldInPlace(strFolded);
  auto itEntry = mapEntryOfWord_.emplace(strFolded, static_cast<uint32_t>(vecEntries_.size()));
  vecWordIds_.emplace_back(itEntry.first->second, nId);
  if (!itEntry.second) return;
  GramTable& table = tableFor(strFolded.size());
  size_t nBestOffset = 0;
  uint32_t nBestCount = UINT32_MAX;
  for (size_t nOffset = 0; nOffset + table.nGram <= strFolded.size(); ++nOffset) {
    auto itCount = table.mapCounts.find(gramKey(&strFolded[nOffset], table.nGram));
    uint32_t nCount = itCount == table.mapCounts.end() ? 0 : itCount->second;
    if (nCount < nBestCount) {
      nBestCount = nCount;
      nBestOffset = nOffset;
    }
  }
  uint64_t nKey = gramKey(&strFolded[nBestOffset], table.nGram);
  ++table.mapCounts[nKey];
  table.nMaxOffset = std::max(table.nMaxOffset, nBestOffset);
  vecEntries_.push_back(Entry{nKey, static_cast<uint32_t>(strWords_.size()), 0, 0,
                              static_cast<uint8_t>(strFolded.size()),
                              static_cast<uint8_t>(nBestOffset),
                              static_cast<uint8_t>(table.nGram)});
  strWords_ += strFolded;
}

// Each word's ids in one run of vecIds_, in the order they were added.
void WordIndex::gatherIds() {
  std::stable_sort(vecWordIds_.begin(), vecWordIds_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  vecIds_.reserve(vecWordIds_.size());
  for (size_t i = 0; i < vecWordIds_.size();) {
    Entry& entry = vecEntries_[vecWordIds_[i].first];
    entry.nIdsBegin = static_cast<uint32_t>(vecIds_.size());
    for (uint32_t nEntry = vecWordIds_[i].first; i < vecWordIds_.size() && vecWordIds_[i].first == nEntry; ++i) {
      vecIds_.push_back(vecWordIds_[i].second);
    }
    entry.nIdsEnd = static_cast<uint32_t>(vecIds_.size());
  }
  vecWordIds_ = std::vector<std::pair<uint32_t, uint32_t>>();
  mapEntryOfWord_ = std::unordered_map<std::string, uint32_t>();
}

// Entries sorted by gram length and key, so that each key's words are one
// run; each table then maps a key to its run, at most half full.
void WordIndex::seal() {
  gatherIds();
  std::sort(vecEntries_.begin(), vecEntries_.end(), [](const Entry& a, const Entry& b) {
    return a.nGram != b.nGram ? a.nGram < b.nGram : a.nKey < b.nKey;
  });
  for (GramTable& table : tables_) {
    size_t nKeys = table.mapCounts.size();
    table.mapCounts = std::unordered_map<uint64_t, uint32_t>();
    if (nKeys == 0) continue;
    table.nShift = shiftFor(std::max<size_t>(16, 2 * nKeys));
    table.vecSlots.assign(size_t{1} << (64 - table.nShift), Slot());
    table.nFilterShift = shiftFor(std::max<size_t>(64, 8 * nKeys));
    table.vecFilter.assign((size_t{1} << (64 - table.nFilterShift)) / 64, 0);
  }
  for (size_t nBegin = 0; nBegin < vecEntries_.size();) {
    const Entry& first = vecEntries_[nBegin];
    size_t nEnd = nBegin;
    while (nEnd < vecEntries_.size() && vecEntries_[nEnd].nGram == first.nGram &&
           vecEntries_[nEnd].nKey == first.nKey) {
      ++nEnd;
    }
    GramTable& table = tableFor(first.nGram);
    size_t nSlot = slotOf(first.nKey, table.nShift);
    while (table.vecSlots[nSlot].nEnd != 0) nSlot = (nSlot + 1) & (table.vecSlots.size() - 1);
    table.vecSlots[nSlot] = Slot{first.nKey, static_cast<uint32_t>(nBegin), static_cast<uint32_t>(nEnd)};
    size_t nBit = slotOf(first.nKey, table.nFilterShift);
    table.vecFilter[nBit / 64] |= uint64_t{1} << (nBit % 64);
    nBegin = nEnd;
  }
}

const WordIndex::Slot* WordIndex::find(const GramTable& table, uint64_t nKey) const {
  size_t nBit = slotOf(nKey, table.nFilterShift);
  if ((table.vecFilter[nBit / 64] >> (nBit % 64) & 1) == 0) return nullptr;
  const Slot* pSlots = table.vecSlots.data();
  size_t nMask = table.vecSlots.size() - 1;
  for (size_t nSlot = slotOf(nKey, table.nShift);; nSlot = (nSlot + 1) & nMask) {
    const Slot& slot = pSlots[nSlot];
    if (slot.nEnd == 0) return nullptr;
    if (slot.nKey == nKey) return &slot;
  }
}

// A word at the text's start has its gram at the gram's own offset, so the
// positions past the largest offset need no look.
void WordIndex::findIn(const std::string& strText, bool bAtStart, std::vector<uint32_t>& vecIds) {
  size_t nText = strText.size();
  strFolded_.resize(nText);
  for (size_t i = 0; i < nText; ++i) {
    strFolded_[i] = static_cast<char>(toLowerAscii(static_cast<unsigned char>(strText[i])));
  }
  const char* pText = strFolded_.data();
  for (const GramTable& table : tables_) {
    if (table.vecSlots.empty() || table.nGram > nText) continue;
    size_t nLastPos = nText - table.nGram;
    if (bAtStart) nLastPos = std::min(nLastPos, table.nMaxOffset);
    for (size_t nPos = 0; nPos <= nLastPos; ++nPos) {
      const Slot* pSlot = find(table, gramKey(pText + nPos, table.nGram));
      if (pSlot == nullptr) continue;
      for (uint32_t i = pSlot->nBegin; i < pSlot->nEnd; ++i) {
        const Entry& entry = vecEntries_[i];
        if (entry.nOffset > nPos || nPos - entry.nOffset + entry.nLength > nText) continue;
        if (bAtStart && entry.nOffset != nPos) continue;
        if (std::memcmp(pText + nPos - entry.nOffset, &strWords_[entry.nWordStart],
                        entry.nLength) == 0) {
          vecIds.insert(vecIds.end(), vecIds_.begin() + entry.nIdsBegin,
                        vecIds_.begin() + entry.nIdsEnd);
        }
      }
    }
  }
}
