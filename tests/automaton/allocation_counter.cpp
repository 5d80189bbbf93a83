// Counting replacements of the global allocation functions.
#include "allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> g_nLiveAllocations{0};

void* countedAllocate(std::size_t nSize) {
  void* pBlock = std::malloc(nSize == 0 ? 1 : nSize);
  if (pBlock == nullptr) throw std::bad_alloc();
  ++g_nLiveAllocations;
  return pBlock;
}

void countedFree(void* pBlock) {
  if (pBlock == nullptr) return;
  --g_nLiveAllocations;
  std::free(pBlock);
}
}  // namespace

long liveAllocations() { return g_nLiveAllocations.load(); }

// Judged by the allocation alone, since a checker may take over some of the
// release functions and not others; called through a pointer so that the
// compiler cannot inline the replacement defined below into the probe.
bool allocationsAreCounted() {
  void* (*volatile pfnAllocate)(std::size_t) = &::operator new;
  void (*volatile pfnRelease)(void*) = &::operator delete;
  long nBefore = liveAllocations();
  void* pProbe = pfnAllocate(16);
  bool bCounted = liveAllocations() == nBefore + 1;
  pfnRelease(pProbe);
  return bCounted;
}

void* operator new(std::size_t nSize) { return countedAllocate(nSize); }
void* operator new[](std::size_t nSize) { return countedAllocate(nSize); }
void* operator new(std::size_t nSize, const std::nothrow_t&) noexcept {
  try {
    return countedAllocate(nSize);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t nSize, const std::nothrow_t& tag) noexcept {
  return operator new(nSize, tag);
}
void operator delete(void* pBlock) noexcept { countedFree(pBlock); }
void operator delete[](void* pBlock) noexcept { countedFree(pBlock); }
void operator delete(void* pBlock, std::size_t) noexcept { countedFree(pBlock); }
void operator delete[](void* pBlock, std::size_t) noexcept { countedFree(pBlock); }
void operator delete(void* pBlock, const std::nothrow_t&) noexcept { countedFree(pBlock); }
void operator delete[](void* pBlock, const std::nothrow_t&) noexcept { countedFree(pBlock); }
