// WordIndex: which of many words occur in one short text.
//
// The rule list of a large script is indexed by the start words of its
// rules, those every match of a rule begins with (pattern_summary.h), so
// that a name is scanned only for the rules whose words it holds. Names are
// short and the words many (a hundred thousand rules, each with a word or
// more), so the index is a hash of grams rather than an automaton: every
// word is filed under one gram of its own, 3, 4 or 8 bytes long, picked
// among its grams as the one the fewest words share so far (in a list of
// words IMG_000001 ... IMG_100000, the prefix IMG_ would put every word in
// one bucket, a gram of the digits a handful). A word that several rules
// share (the same extensions, the same camera prefix) is filed once with
// the list of their ids. A text is then looked up at each of its positions
// once per gram length in use, and each word filed there is compared in
// full. Most grams of a name belong to no word; a small bit filter per
// table, which stays in the nearest cache, says so for most of them before
// the table itself, far larger, is read. Comparisons ignore the case of
// ASCII letters: a word spelled in one case stands for all its spellings,
// which is what folded start words need, and only lets more names through
// for the exact ones.
#ifndef MORVANE_TOOL_WORD_INDEX_H_
#define MORVANE_TOOL_WORD_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class WordIndex {
 public:
  // Words shorter than this are not worth an index: they occur in too many
  // names to tell anything.
  static constexpr size_t kMinWordLength = 3;
  static constexpr size_t kMaxWordLength = 255;

  // Files strWord (kMinWordLength to kMaxWordLength bytes) under nId.
  void add(const std::string& strWord, uint32_t nId);
  // Makes the lookup tables; after it no word may be added.
  void seal();
  // Appends the id of every word that occurs in strText (with bAtStart,
  // that strText begins with), in no particular order and possibly more
  // than once.
  void findIn(const std::string& strText, bool bAtStart, std::vector<uint32_t>& vecIds);

 private:
  // One distinct word.
  struct Entry {
    uint64_t nKey;        // the gram's bytes
    uint32_t nWordStart;  // in strWords_
    uint32_t nIdsBegin;   // its ids: vecIds_[nIdsBegin, nIdsEnd), once sealed
    uint32_t nIdsEnd;
    uint8_t nLength;
    uint8_t nOffset;      // of the gram within the word
    uint8_t nGram;        // the gram's length
  };
  struct Slot {
    uint64_t nKey = 0;
    uint32_t nBegin = 0;  // entries [nBegin, nEnd) of vecEntries_; nEnd 0: empty slot
    uint32_t nEnd = 0;
  };
  // One open-addressing table per gram length.
  struct GramTable {
    size_t nGram = 0;
    std::vector<Slot> vecSlots;  // a power of two of them
    unsigned nShift = 0;         // 64 less the bits of a slot number
    std::vector<uint64_t> vecFilter;  // a bit per hash of the keys, eight bits a key
    unsigned nFilterShift = 0;
    size_t nMaxOffset = 0;            // of a gram within its word
    std::unordered_map<uint64_t, uint32_t> mapCounts;  // while words are added
  };

  static uint64_t gramKey(const char* pBytes, size_t nGram);
  void gatherIds();
  GramTable& tableFor(size_t nLength);
  const Slot* find(const GramTable& table, uint64_t nKey) const;

  GramTable tables_[3];  // grams of 3, 4 and 8 bytes
  std::string strWords_;
  std::vector<Entry> vecEntries_;
  std::unordered_map<std::string, uint32_t> mapEntryOfWord_;  // while words are added
  std::vector<std::pair<uint32_t, uint32_t>> vecWordIds_;    // (entry, id), while added
  std::vector<uint32_t> vecIds_;
  std::string strFolded_;  // scratch: the text being looked up, folded
};

#endif  // MORVANE_TOOL_WORD_INDEX_H_
