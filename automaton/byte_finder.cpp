// Block searches for the bytes of a set; see byte_finder.h.
//
// This is the one file of the library that uses vector intrinsics. Sixteen
// bytes are tested against every range at once: adding a bias moves the
// range to the bottom of the signed bytes, where one signed compare against
// a limit tells inside from outside. The terminator is one more compare,
// with zero. The compare results of a block become one 64-bit mask.
#include "automaton/byte_finder.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define MORVANE_HAVE_SSE2 1
#endif

// Whole blocks are read wherever they begin, which may reach past the end of
// the text's allocation though never past its page; an address checker
// would take that for an overflow, so the block reader is left out of its
// checks.
#if defined(__clang__) || defined(__GNUC__)
#define MORVANE_READS_WHOLE_BLOCKS __attribute__((no_sanitize_address))
#else
#define MORVANE_READS_WHOLE_BLOCKS
#endif

namespace {

#if MORVANE_HAVE_SSE2
bool g_bVectorSearch = true;
#else
bool g_bVectorSearch = false;
#endif

struct Range {
  unsigned nLow;
  unsigned nHigh;
};

// The maximal runs of set bytes from 1 to 255 (0 is tested on its own), at
// most 128 of them, in a fixed array: a pattern compiles without allocating
// for them.
struct Runs {
  Range ranges[128];
  size_t nCount = 0;
};

Runs runsOf(const CharSet& setBytes) {
  Runs runs;
  for (unsigned nByte = 1; nByte < 256; ++nByte) {
    if (!setBytes.test(nByte)) continue;
    if (runs.nCount > 0 && runs.ranges[runs.nCount - 1].nHigh + 1 == nByte) {
      runs.ranges[runs.nCount - 1].nHigh = nByte;
    } else {
      runs.ranges[runs.nCount++] = Range{nByte, nByte};
    }
  }
  return runs;
}

// Joins the two neighbouring ranges with the smallest gap between them until
// at most nMax are left; the result covers every byte of the input.
void coverWithAtMost(Runs& runs, size_t nMax) {
  while (runs.nCount > nMax) {
    size_t nBest = 0;
    for (size_t i = 1; i + 1 < runs.nCount; ++i) {
      if (runs.ranges[i + 1].nLow - runs.ranges[i].nHigh <
          runs.ranges[nBest + 1].nLow - runs.ranges[nBest].nHigh) {
        nBest = i;
      }
    }
    runs.ranges[nBest].nHigh = runs.ranges[nBest + 1].nHigh;
    for (size_t i = nBest + 1; i + 1 < runs.nCount; ++i) runs.ranges[i] = runs.ranges[i + 1];
    --runs.nCount;
  }
}

// Sets out the bytes of setBytes from 1 to 255 as at most kMaxRanges ranges
// in the vector form (see the constructor); returns their number, and in
// *pbExact whether they hold exactly those bytes.
int prepareRanges(const CharSet& setBytes, uint8_t (*pBiases)[16], uint8_t (*pLimits)[16],
                  bool* pbExact) {
  Runs runs = runsOf(setBytes);
  *pbExact = runs.nCount <= static_cast<size_t>(ByteFinder::kMaxRanges);
  coverWithAtMost(runs, ByteFinder::kMaxRanges);
  for (size_t i = 0; i < runs.nCount; ++i) {
    // b - low + 0x80 runs from -128 up to -128 + width, as a signed byte,
    // exactly for the bytes of the range; one signed compare then tests it.
    const Range& range = runs.ranges[i];
    std::memset(pBiases[i], static_cast<int>((0x80 - range.nLow) & 0xFF), 16);
    std::memset(pLimits[i], static_cast<int>((0x81 + range.nHigh - range.nLow) & 0xFF), 16);
  }
  return static_cast<int>(runs.nCount);
}

}  // namespace

#if MORVANE_HAVE_SSE2

// The members among sixteen bytes in nRanges ranges, the number fixed at
// compile time so that the range vectors stay in registers.
template <int nRanges>
MORVANE_READS_WHOLE_BLOCKS inline __m128i rangeHitsOf16(__m128i vecBytes, const __m128i* pBiases,
                                                        const __m128i* pLimits) {
  __m128i vecHits = _mm_setzero_si128();
  for (int i = 0; i < nRanges; ++i) {
    vecHits = _mm_or_si128(vecHits, _mm_cmplt_epi8(_mm_add_epi8(vecBytes, pBiases[i]), pLimits[i]));
  }
  return vecHits;
}

// A block is kChunks loads of kChunk bytes, each byte a bit of one 64-bit
// mask. The followers' loads begin one byte further on, so they read
// kFollowerTail byte past the block, which the page check allows for.
constexpr int kChunk = 16;
constexpr int kChunks = ByteFinder::kBlock / kChunk;
constexpr int kFollowerTail = 1;
static_assert(kChunk * kChunks == ByteFinder::kBlock && ByteFinder::kBlock <= 64,
              "a block is whole loads of sixteen bytes, and its hits fit one mask");

// Whether the kBlock bytes from pBlock, and nTail more, lie in one page of
// memory (4 KiB, the smallest page of the processors this runs on).
inline bool staysInPage(const char* pBlock, int nTail = 0) {
  return (reinterpret_cast<uintptr_t>(pBlock) & 4095) <= 4096u - ByteFinder::kBlock - nTail;
}

// The followers among sixteen next bytes, the terminator among them; their
// ranges are read from the finder, as their number is not fixed.
MORVANE_READS_WHOLE_BLOCKS inline __m128i followerHitsOf16(int nRanges,
                                                           const uint8_t (*pBiases)[16],
                                                           const uint8_t (*pLimits)[16],
                                                           __m128i vecNext) {
  __m128i vecHits = _mm_cmpeq_epi8(vecNext, _mm_setzero_si128());
  for (int i = 0; i < nRanges; ++i) {
    __m128i vecBias = _mm_load_si128(reinterpret_cast<const __m128i*>(pBiases[i]));
    __m128i vecLimit = _mm_load_si128(reinterpret_cast<const __m128i*>(pLimits[i]));
    vecHits = _mm_or_si128(vecHits, _mm_cmplt_epi8(_mm_add_epi8(vecNext, vecBias), vecLimit));
  }
  return vecHits;
}

// One block as four loads of sixteen bytes, all of them whatever they hold:
// a loop that stopped at the terminator would mispredict its exit on nearly
// every name. With followers, each member also needs the byte after it in
// their ranges, read as the same sixteen bytes one further on. Bytes of a
// covering range that are not in the exact set are taken out one by one,
// up to the terminator; a block holds few.
template <int nRanges, bool bFollowers>
MORVANE_READS_WHOLE_BLOCKS uint64_t vectorBlockHits(const ByteFinder& finder, const char* pBlock) {
  if (!staysInPage(pBlock, bFollowers ? kFollowerTail : 0)) {
    return ByteFinder::hitsByBytes(finder, pBlock);
  }
  __m128i vecBiases[nRanges + 1], vecLimits[nRanges + 1];
  for (int i = 0; i < nRanges; ++i) {
    vecBiases[i] = _mm_load_si128(reinterpret_cast<const __m128i*>(finder.biases_[i]));
    vecLimits[i] = _mm_load_si128(reinterpret_cast<const __m128i*>(finder.limits_[i]));
  }
  uint64_t nHits = 0;
  for (int i = 0; i < kChunks; ++i) {
    const char* pChunk = pBlock + kChunk * i;
    __m128i vecBytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pChunk));
    __m128i vecMembers = rangeHitsOf16<nRanges>(vecBytes, vecBiases, vecLimits);
    if (bFollowers) {
      __m128i vecNext = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pChunk + 1));
      __m128i vecFollowers = followerHitsOf16(finder.nFollowerRanges_, finder.followerBiases_,
                                              finder.followerLimits_, vecNext);
      vecMembers = _mm_and_si128(vecMembers, vecFollowers);
    }
    __m128i vecHits = _mm_or_si128(_mm_cmpeq_epi8(vecBytes, _mm_setzero_si128()), vecMembers);
    nHits |= uint64_t{static_cast<unsigned>(_mm_movemask_epi8(vecHits))} << (kChunk * i);
  }
  if (finder.bExact_) return nHits;
  uint64_t nExact = 0;
  for (uint64_t nLeft = nHits; nLeft != 0; nLeft &= nLeft - 1) {
    unsigned nAt = static_cast<unsigned>(__builtin_ctzll(nLeft));
    unsigned char nByte = static_cast<unsigned char>(pBlock[nAt]);
    if (finder.holds(nByte)) nExact |= uint64_t{1} << nAt;
    if (nByte == 0) break;
  }
  return nExact;
}

#endif

// The set {0}: no range, nothing but the terminator found.
ByteFinder::ByteFinder() : pfnBlockHits_(hitsByBytes) { set_.set(0); }

ByteFinder::ByteFinder(const CharSet& setBytes) : set_(setBytes) {
  set_.set(0);
  nRanges_ = prepareRanges(set_, biases_, limits_, &bExact_);
  chooseBlockTest();
}

// Followers of no byte but 0 take one range that holds no byte (nothing is
// below the limit -128), so that the follower test still runs.
ByteFinder::ByteFinder(const CharSet& setBytes, const CharSet& setFollowers) : set_(setBytes) {
  set_.set(0);
  nRanges_ = prepareRanges(set_, biases_, limits_, &bExact_);
  nFollowerRanges_ =
      prepareRanges(setFollowers, followerBiases_, followerLimits_, &bFollowersExact_);
  if (nFollowerRanges_ == 0) {
    nFollowerRanges_ = 1;
    std::memset(followerLimits_[0], 0x80, 16);
  }
  chooseBlockTest();
}

void ByteFinder::chooseBlockTest() {
#if MORVANE_HAVE_SSE2
  static const HitsFunction kByRanges[2][kMaxRanges + 1] = {
      {vectorBlockHits<0, false>, vectorBlockHits<1, false>, vectorBlockHits<2, false>,
       vectorBlockHits<3, false>, vectorBlockHits<4, false>},
      {vectorBlockHits<0, true>, vectorBlockHits<1, true>, vectorBlockHits<2, true>,
       vectorBlockHits<3, true>, vectorBlockHits<4, true>}};
  pfnBlockHits_ = g_bVectorSearch ? kByRanges[nFollowerRanges_ > 0][nRanges_] : hitsByBytes;
#else
  pfnBlockHits_ = hitsByBytes;
#endif
}

// Stops at the terminator: nothing after it belongs to the text.
uint64_t ByteFinder::hitsByBytes(const ByteFinder& finder, const char* pBlock) {
  uint64_t nHits = 0;
  for (unsigned i = 0; i < static_cast<unsigned>(kBlock); ++i) {
    unsigned char nByte = static_cast<unsigned char>(pBlock[i]);
    if (finder.holds(nByte)) nHits |= uint64_t{1} << i;
    if (nByte == 0) break;
  }
  return nHits;
}

void setVectorSearch(bool bEnabled) {
#if MORVANE_HAVE_SSE2
  g_bVectorSearch = bEnabled;
#else
  (void)bEnabled;
#endif
}

bool vectorSearchEnabled() { return g_bVectorSearch; }
