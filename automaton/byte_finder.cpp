// Finding the first byte of a set; see byte_finder.h.
//
// This is the one file of the library that uses vector intrinsics. A block
// of sixteen bytes is tested against every range at once: subtracting the
// range's low end maps the range onto 0..width, and a byte is inside when
// the unsigned minimum of the difference and the width is the difference
// itself. The terminator is one more compare, with zero. The bits of the
// blocks' results become a 16-bit mask whose lowest set bit is the answer.
#include "automaton/byte_finder.h"

#include <cstddef>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#define MORVANE_HAVE_SSE2 1
#endif

// Whole aligned blocks are read, which may reach past the end of the text's
// allocation though never past its page; an address checker would take that
// for an overflow, so the block reader is left out of its checks.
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

// The maximal runs of set bytes from 1 to 255; 0 is tested on its own.
std::vector<Range> runsOf(const ByteBits& setBytes) {
  std::vector<Range> vecRuns;
  for (unsigned nByte = 1; nByte < 256; ++nByte) {
    if (!setBytes.test(nByte)) continue;
    if (!vecRuns.empty() && vecRuns.back().nHigh + 1 == nByte) {
      vecRuns.back().nHigh = nByte;
    } else {
      vecRuns.push_back(Range{nByte, nByte});
    }
  }
  return vecRuns;
}

// Joins the two neighbouring ranges with the smallest gap between them until
// at most nMax are left; the result covers every byte of the input.
void coverWithAtMost(std::vector<Range>& vecRanges, size_t nMax) {
  while (vecRanges.size() > nMax) {
    size_t nBest = 0;
    for (size_t i = 1; i + 1 < vecRanges.size(); ++i) {
      if (vecRanges[i + 1].nLow - vecRanges[i].nHigh < vecRanges[nBest + 1].nLow - vecRanges[nBest].nHigh) {
        nBest = i;
      }
    }
    vecRanges[nBest].nHigh = vecRanges[nBest + 1].nHigh;
    vecRanges.erase(vecRanges.begin() + static_cast<std::ptrdiff_t>(nBest) + 1);
  }
}

}  // namespace

#if MORVANE_HAVE_SSE2

// The members among sixteen bytes: the zero byte and nRanges ranges, the
// number fixed at compile time so that the range vectors stay in registers.
template <int nRanges>
MORVANE_READS_WHOLE_BLOCKS inline unsigned hitsOf16(__m128i vecBytes, const __m128i* pLows, const __m128i* pWidths) {
  __m128i vecHits = _mm_cmpeq_epi8(vecBytes, _mm_setzero_si128());
  for (int i = 0; i < nRanges; ++i) {
    __m128i vecOffset = _mm_sub_epi8(vecBytes, pLows[i]);
    vecHits = _mm_or_si128(vecHits, _mm_cmpeq_epi8(_mm_min_epu8(vecOffset, pWidths[i]), vecOffset));
  }
  return static_cast<unsigned>(_mm_movemask_epi8(vecHits));
}

MORVANE_READS_WHOLE_BLOCKS inline unsigned zerosOf16(__m128i vecBytes) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(vecBytes, _mm_setzero_si128())));
}

// One block as four loads of sixteen bytes. Bytes of a covering range that
// are not in the exact set are taken out one by one, up to the first
// terminator; a block holds few of them.
template <int nRanges>
MORVANE_READS_WHOLE_BLOCKS uint64_t vectorBlockHits(const ByteFinder& finder, const char* pBlock,
                                                    unsigned nFrom) {
  __m128i vecLows[nRanges + 1], vecWidths[nRanges + 1];
  for (int i = 0; i < nRanges; ++i) {
    vecLows[i] = _mm_load_si128(reinterpret_cast<const __m128i*>(finder.lows_[i]));
    vecWidths[i] = _mm_load_si128(reinterpret_cast<const __m128i*>(finder.widths_[i]));
  }
  const __m128i* pVectors = reinterpret_cast<const __m128i*>(pBlock);
  __m128i vecBytes[4];
  uint64_t nHits = 0;
  for (int i = 0; i < 4; ++i) {
    vecBytes[i] = _mm_load_si128(pVectors + i);
    nHits |= uint64_t{hitsOf16<nRanges>(vecBytes[i], vecLows, vecWidths)} << (16 * i);
  }
  nHits &= ~uint64_t{0} << nFrom;
  if (finder.bExact_) return nHits;
  uint64_t nZeros = 0;
  for (int i = 0; i < 4; ++i) nZeros |= uint64_t{zerosOf16(vecBytes[i])} << (16 * i);
  if (nZeros != 0) nHits &= nZeros ^ (nZeros - 1);
  uint64_t nExact = 0;
  for (uint64_t nLeft = nHits; nLeft != 0; nLeft &= nLeft - 1) {
    unsigned nAt = static_cast<unsigned>(__builtin_ctzll(nLeft));
    if (finder.holds(static_cast<unsigned char>(pBlock[nAt]))) nExact |= uint64_t{1} << nAt;
  }
  return nExact;
}

#endif

ByteFinder::ByteFinder() : ByteFinder(ByteBits()) {}

ByteFinder::ByteFinder(const ByteBits& setBytes) : set_(setBytes) {
  set_.set(0);
  std::vector<Range> vecRanges = runsOf(set_);
  bExact_ = vecRanges.size() <= static_cast<size_t>(kMaxRanges);
  coverWithAtMost(vecRanges, kMaxRanges);
  nRanges_ = static_cast<int>(vecRanges.size());
  for (int i = 0; i < nRanges_; ++i) {
    std::memset(lows_[i], static_cast<int>(vecRanges[i].nLow), 16);
    std::memset(widths_[i], static_cast<int>(vecRanges[i].nHigh - vecRanges[i].nLow), 16);
  }
#if MORVANE_HAVE_SSE2
  static const HitsFunction kByRanges[kMaxRanges + 1] = {
      vectorBlockHits<0>, vectorBlockHits<1>, vectorBlockHits<2>, vectorBlockHits<3>,
      vectorBlockHits<4>};
  pfnBlockHits_ = g_bVectorSearch ? kByRanges[nRanges_] : hitsByBytes;
#else
  pfnBlockHits_ = hitsByBytes;
#endif
}

// Stops at the terminator: nothing after it belongs to the text.
uint64_t ByteFinder::hitsByBytes(const ByteFinder& finder, const char* pBlock, unsigned nFrom) {
  uint64_t nHits = 0;
  for (unsigned i = nFrom; i < static_cast<unsigned>(kBlock); ++i) {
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
