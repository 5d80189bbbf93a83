// Block searches through a zero-terminated text: ByteFinder, the bytes of a
// set sixty-four bytes at a time, and ByteHits, which walks its hits in
// order.
//
// The scanner spends most of its time passing over bytes at which no match
// can begin, and names mostly hold no match at all. Testing those bytes one
// table lookup at a time costs a cycle or more per byte and, worse, a
// mispredicted branch wherever an attempt starts or ends; testing sixteen at
// once with vector compares costs a few instructions, and the hits of a
// whole block can then be sifted without a branch per byte. A set is
// prepared once, when a pattern is compiled, as at most kMaxRanges ranges of
// byte values: a range test is an addition and a signed comparison per
// sixteen bytes, and the sets patterns begin with (a letter in either case,
// a digit, a handful of letters) are a few ranges each. A set of more ranges
// is covered by fewer, wider ones, and every byte the wide ranges find is
// then checked against the exact set, so the answer is always exact.
//
// A finder may also be given the bytes that can follow a member: a member
// whose next byte is none of them (nor the terminator) is then not a hit.
// The next bytes are tested sixteen at a time as well, as ranges that may
// cover more than the set, and only where the block can be read whole, so
// the follower test lets through at least every member with a follower;
// the callers treat it as a filter that saves work, never as a verdict.
//
// The terminator 0 always belongs to the set: a search never runs past the
// end of its text. The vector path reads whole blocks, unaligned, which may
// hold bytes after the terminator; a block that would reach into the next
// page of memory is tested byte by byte instead, so a read never faults,
// and the bytes after the terminator never decide anything.
//
// SSE2 is part of every x86-64 processor, so that path needs no check at run
// time and is what the Windows build takes as well; byte_finder.cpp is the
// one file of the library with vector intrinsics. Other processors take a
// portable byte loop over the same exact set. The vector path can be turned
// off (setVectorSearch), which the tests use to run every scan both ways;
// the program itself never turns it off.
#ifndef MORVANE_AUTOMATON_BYTE_FINDER_H_
#define MORVANE_AUTOMATON_BYTE_FINDER_H_

#include <cstddef>
#include <cstdint>

#include "pattern/char_set.h"

class ByteFinder {
 public:
  // Bytes tested at once: names mostly end within one block.
  static const int kBlock = 64;
  static const int kMaxRanges = 4;

  // Finds nothing but the terminator until prepared.
  ByteFinder();
  explicit ByteFinder(const CharSet& setBytes);
  // Members whose next byte is in setFollowers or is 0.
  ByteFinder(const CharSet& setBytes, const CharSet& setFollowers);

  bool holds(unsigned char nByte) const { return set_.test(nByte); }
  // Whether the block test drops exactly the members without a follower
  // (up to the bytes it tests one by one).
  bool followersExact() const { return bFollowersExact_; }

  // The members of the set among the kBlock bytes from pBlock: bit i for
  // the byte at pBlock + i. The first terminator is always among them; the
  // bits after it say nothing, and the bytes behind them are not the text's
  // (a caller that reads the bytes of hits stops at the terminator).
  uint64_t blockHits(const char* pBlock) const { return pfnBlockHits_(*this, pBlock); }

 private:
  using HitsFunction = uint64_t (*)(const ByteFinder&, const char*);
  static uint64_t hitsByBytes(const ByteFinder& finder, const char* pBlock);
  void chooseBlockTest();

  CharSet set_;  // the exact set, 0 included
  int nRanges_ = 0;
  bool bExact_ = true;  // the ranges hold exactly the set
  // The followers' ranges, when there are followers (nFollowerRanges_ > 0).
  int nFollowerRanges_ = 0;
  bool bFollowersExact_ = false;
  // The vector test for this number of ranges, or the byte loop when the
  // vector path was off as the finder was made.
  HitsFunction pfnBlockHits_;
  // Each range [low, low + width] as sixteen copies of a bias and a limit,
  // the form a block compare takes them in (see byte_finder.cpp).
  alignas(16) uint8_t biases_[kMaxRanges][16] = {};
  alignas(16) uint8_t limits_[kMaxRanges][16] = {};
  alignas(16) uint8_t followerBiases_[kMaxRanges][16] = {};
  alignas(16) uint8_t followerLimits_[kMaxRanges][16] = {};

  template <int nRanges, bool bFollowers>
  friend uint64_t vectorBlockHits(const ByteFinder& finder, const char* pBlock);
};

// Lets every hit of a block stand; reads no byte.
struct KeepEveryHit {
  uint64_t operator()(const char*, uint64_t nHits) const { return nHits; }
};

// The members of a ByteFinder's set through a text, in order, as far as
// Keep lets them stand: Keep(pBlock, nHits) returns the hits of a block
// that are worth stopping at, the terminator's always among them; it must
// not read the bytes of hits after the first terminator. It keeps
// the hits of the block it last read, so a search that restarts one byte
// after a failed attempt takes the next hit from them instead of testing
// bytes again. Positions asked for never go backwards.
template <typename Keep = KeepEveryHit>
class ByteHits {
 public:
  // Reads nothing yet: the first position asked for may begin a match.
  ByteHits(const ByteFinder& finder, const char* pText, Keep keep = Keep())
      : finder_(finder), keep_(keep), pBlock_(pText), pBlockEnd_(pText), nHits_(0) {}

  // The first member at or after pText, the terminator at the latest. The
  // byte at pText is tried on its own first: a name often begins with the
  // byte that begins its match, and then no block need be read.
  const char* firstFrom(const char* pText) {
    if (pText < pBlockEnd_) {
      nHits_ &= ~uint64_t{0} << (pText - pBlock_);
    } else {
      if (keep_(pText, finder_.holds(static_cast<unsigned char>(*pText))) != 0) return pText;
      pBlock_ = pText;
      pBlockEnd_ = pText + ByteFinder::kBlock;
      nHits_ = hitsAt(pText);
    }
    while (nHits_ == 0) {
      pBlock_ = pBlockEnd_;
      pBlockEnd_ += ByteFinder::kBlock;
      nHits_ = hitsAt(pBlock_);
    }
    return pBlock_ + __builtin_ctzll(nHits_);
  }

 private:
  uint64_t hitsAt(const char* pBlock) const { return keep_(pBlock, finder_.blockHits(pBlock)); }

  const ByteFinder& finder_;
  Keep keep_;
  const char* pBlock_;
  const char* pBlockEnd_;  // nHits_ holds the block [pBlock_, pBlockEnd_)
  uint64_t nHits_;
};

// Turns the vector path on or off for the finders made from then on (those
// of patterns that get their tables afterwards); on by default where the
// processor has one. Tests only: answers are the same either way.
void setVectorSearch(bool bEnabled);
bool vectorSearchEnabled();

#endif  // MORVANE_AUTOMATON_BYTE_FINDER_H_
