// CharSet: a set of byte values, one bit per unsigned byte 0..255.
//
// Every automaton transition carries one of these by value, and the subset
// construction compares and orders them, so the type is a small, trivially
// copyable value: four 64-bit words. Positions are always unsigned byte
// values; callers convert a char with static_cast<unsigned char> first.
#ifndef MORVANE_PATTERN_CHAR_SET_H_
#define MORVANE_PATTERN_CHAR_SET_H_

#include <cstdint>

class CharSet {
 public:
  CharSet() : words_{0, 0, 0, 0} {}

  void set(unsigned nPos) { words_[nPos >> 6] |= bit(nPos); }
  void clear(unsigned nPos) { words_[nPos >> 6] &= ~bit(nPos); }
  bool test(unsigned nPos) const { return (words_[nPos >> 6] >> (nPos & 63)) & 1; }

  void complement() {
    for (uint64_t& nWord : words_) nWord = ~nWord;
  }
  CharSet complemented() const {
    CharSet setResult = *this;
    setResult.complement();
    return setResult;
  }
  void intersectWith(const CharSet& other) {
    for (int i = 0; i < 4; ++i) words_[i] &= other.words_[i];
  }
  void uniteWith(const CharSet& other) {
    for (int i = 0; i < 4; ++i) words_[i] |= other.words_[i];
  }
  // Both tests look at all four words without a branch: the tool asks them
  // of every rule for every name (PatternScanner::mayMatch).
  bool intersects(const CharSet& other) const {
    uint64_t nCommon = 0;
    for (int i = 0; i < 4; ++i) nCommon |= words_[i] & other.words_[i];
    return nCommon != 0;
  }
  bool isSubsetOf(const CharSet& other) const {
    uint64_t nOutside = 0;
    for (int i = 0; i < 4; ++i) nOutside |= words_[i] & ~other.words_[i];
    return nOutside == 0;
  }
  int count() const {
    int nCount = 0;
    for (uint64_t nWord : words_) nCount += __builtin_popcountll(nWord);
    return nCount;
  }
  bool any() const { return (words_[0] | words_[1] | words_[2] | words_[3]) != 0; }
  // Exactly one member; cheaper than count() == 1, which sums four
  // population counts.
  bool hasOneMember() const {
    int nNonZero = 0;
    uint64_t nMore = 0;
    for (uint64_t nWord : words_) {
      nNonZero += nWord != 0;
      nMore |= nWord & (nWord - 1);
    }
    return nNonZero == 1 && nMore == 0;
  }

  // The smallest member; 256 when there is none.
  unsigned lowestMember() const {
    for (unsigned i = 0; i < 4; ++i) {
      if (words_[i] != 0) return i * 64 + static_cast<unsigned>(__builtin_ctzll(words_[i]));
    }
    return 256;
  }

  // Calls visit(nPos) for every member, in ascending order.
  template <class Visit>
  void forEachMember(Visit visit) const {
    for (unsigned i = 0; i < 4; ++i) {
      for (uint64_t nWord = words_[i]; nWord != 0; nWord &= nWord - 1) {
        visit(i * 64 + static_cast<unsigned>(__builtin_ctzll(nWord)));
      }
    }
  }

  bool operator==(const CharSet& other) const {
    for (int i = 0; i < 4; ++i) {
      if (words_[i] != other.words_[i]) return false;
    }
    return true;
  }
  bool operator!=(const CharSet& other) const { return !(*this == other); }

  // True when this set comes before `other` in the order described at
  // CharSetLess: the lowest byte that only one of the two holds decides, and
  // the set that lacks it is the smaller. Word by word, lowest bit first.
  bool orderedBefore(const CharSet& other) const {
    for (int i = 0; i < 4; ++i) {
      uint64_t nDiffer = words_[i] ^ other.words_[i];
      if (nDiffer != 0) return (other.words_[i] & (nDiffer & (~nDiffer + 1))) != 0;
    }
    return false;
  }

 private:
  static uint64_t bit(unsigned nPos) { return uint64_t{1} << (nPos & 63); }

  uint64_t words_[4];
};

// The order in which the subset construction keeps sets and input classes:
// compared byte value by byte value from 0 upwards, at the first byte that
// one set holds and the other lacks, the set that lacks it is the smaller.
// (Disjoint sets therefore come in order of descending smallest member.)
struct CharSetLess {
  bool operator()(const CharSet& a, const CharSet& b) const { return a.orderedBefore(b); }
};

#endif  // MORVANE_PATTERN_CHAR_SET_H_
