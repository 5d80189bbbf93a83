// ByteFinder: the bytes of a set in a zero-terminated text, sixty-four at a
// time.
//
// The scanner spends most of its time passing over bytes at which no match
// can begin, and names mostly hold no match at all. Testing those bytes one
// table lookup at a time costs a cycle or more per byte and a mispredicted
// branch at the end; testing sixteen at once with vector compares costs a
// few instructions per block. A set is prepared once, when a pattern is
// compiled, as at most kMaxRanges ranges of byte values: a range test is a
// subtraction and an unsigned comparison per block, and the sets patterns
// begin with (a letter in either case, a digit, a handful of letters) are a
// few ranges each. A set of more ranges is covered by fewer, wider ones, and
// every byte the wide ranges find is then checked against the exact set, so
// the answer is always exact.
//
// The terminator 0 always belongs to the set: a search never runs past the
// end of its text. The vector path reads whole aligned blocks, which may
// hold bytes after the terminator but never cross into another page, so it
// can never fault; those bytes are masked off and never decide anything.
//
// SSE2 is part of every x86-64 processor, so that path needs no check at run
// time and is what the Windows build takes as well. Other processors take a
// portable byte loop over the same exact set. The vector path can be turned
// off for the whole process (setVectorSearch), which the tests use to run
// every scan both ways; the program itself never turns it off.
#ifndef MORVANE_AUTOMATON_BYTE_FINDER_H_
#define MORVANE_AUTOMATON_BYTE_FINDER_H_

#include <cstdint>

#include "automaton/byte_bits.h"

class ByteFinder {
 public:
  // A block is one aligned cache line: it never crosses a page.
  static const int kBlock = 64;
  static const int kMaxRanges = 4;

  // Finds nothing but the terminator until prepared.
  ByteFinder();
  explicit ByteFinder(const ByteBits& setBytes);

  bool holds(unsigned char nByte) const { return set_.test(nByte); }

  // The members of the set among the bytes of the aligned block at pBlock,
  // from offset nFrom (0 to 63) up to and including the first terminator:
  // bit i for the byte at pBlock + i. Bytes before nFrom are not read by
  // the byte loop and count as no member on either path.
  uint64_t blockHits(const char* pBlock, unsigned nFrom) const {
    return pfnBlockHits_(*this, pBlock, nFrom);
  }

 private:
  using HitsFunction = uint64_t (*)(const ByteFinder&, const char*, unsigned);
  static uint64_t hitsByBytes(const ByteFinder& finder, const char* pBlock, unsigned nFrom);

  ByteBits set_;  // the exact set, 0 included
  int nRanges_ = 0;
  bool bExact_ = true;  // the ranges hold exactly the set
  // The vector test for this number of ranges, or the byte loop when the
  // vector path was off as the finder was made.
  HitsFunction pfnBlockHits_;
  // Each range [low, low + width] as sixteen copies of low and of width, the
  // form a block compare takes them in.
  alignas(16) uint8_t lows_[kMaxRanges][16] = {};
  alignas(16) uint8_t widths_[kMaxRanges][16] = {};

  template <int nRanges>
  friend uint64_t vectorBlockHits(const ByteFinder& finder, const char* pBlock, unsigned nFrom);
};

// The members of a ByteFinder's set through a text, in order. It keeps the
// hits of the block it last read, so a search that restarts one byte after
// a failed attempt takes the next hit from them instead of testing bytes
// again. Positions asked for never go backwards.
class ByteHits {
 public:
  ByteHits(const ByteFinder& finder, const char* pText)
      : finder_(finder), pBlock_(alignedBlockOf(pText)),
        nHits_(finder.blockHits(pBlock_, offsetIn(pBlock_, pText))) {}

  // The first member at or after pText, the terminator at the latest.
  const char* firstFrom(const char* pText) {
    if (pText - pBlock_ >= ByteFinder::kBlock) {
      pBlock_ = alignedBlockOf(pText);
      nHits_ = finder_.blockHits(pBlock_, offsetIn(pBlock_, pText));
    } else {
      nHits_ &= ~uint64_t{0} << offsetIn(pBlock_, pText);
    }
    while (nHits_ == 0) {
      pBlock_ += ByteFinder::kBlock;
      nHits_ = finder_.blockHits(pBlock_, 0);
    }
    return pBlock_ + __builtin_ctzll(nHits_);
  }

 private:
  static const char* alignedBlockOf(const char* pText) {
    return pText - (reinterpret_cast<uintptr_t>(pText) & (ByteFinder::kBlock - 1));
  }
  static unsigned offsetIn(const char* pBlock, const char* pText) {
    return static_cast<unsigned>(pText - pBlock);
  }

  const ByteFinder& finder_;
  const char* pBlock_;
  uint64_t nHits_;
};

// Turns the vector path on or off for the finders made from then on (those
// of patterns compiled afterwards); on by default where the processor has
// one. Tests only: answers are the same either way.
void setVectorSearch(bool bEnabled);
bool vectorSearchEnabled();

#endif  // MORVANE_AUTOMATON_BYTE_FINDER_H_
