// ByteBits: a set of byte values as four plain 64-bit words.
//
// The tool tests a name's bytes against every rule, and the scanner tests
// single bytes against a pattern's sets; on plain words both are a few
// instructions without a branch.
#ifndef MORVANE_AUTOMATON_BYTE_BITS_H_
#define MORVANE_AUTOMATON_BYTE_BITS_H_

#include <cstdint>

struct ByteBits {
  uint64_t words[4] = {0, 0, 0, 0};
  void set(unsigned nByte) { words[nByte >> 6] |= uint64_t{1} << (nByte & 63); }
  bool test(unsigned nByte) const { return (words[nByte >> 6] >> (nByte & 63)) & 1; }
  bool operator==(const ByteBits& other) const {
    return words[0] == other.words[0] && words[1] == other.words[1] &&
           words[2] == other.words[2] && words[3] == other.words[3];
  }
};

inline ByteBits everyByteBits() {
  ByteBits setAll;
  for (uint64_t& nWord : setAll.words) nWord = ~uint64_t{0};
  return setAll;
}

#endif  // MORVANE_AUTOMATON_BYTE_BITS_H_
