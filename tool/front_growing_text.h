// Text that grows at its front: the undo journal's lines, newest first.
//
// The text is kept in blocks. A new block goes before the others and fills
// from its end, so a byte is copied once, when it is put in, however long
// the text grows, and a page of a block costs nothing until text reaches
// it; one buffer grown by doubling would copy everything again at every
// step. A piece may span two blocks: the text is the blocks' bytes in
// order, from where the front block's text begins.
#ifndef MORVANE_TOOL_FRONT_GROWING_TEXT_H_
#define MORVANE_TOOL_FRONT_GROWING_TEXT_H_

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <string>

class FrontGrowingText {
 public:
  explicit FrontGrowingText(size_t nBlockSize = 0x10000) : nBlockSize_(nBlockSize) {}

  void prepend(const std::string& strPiece) {
    for (size_t nLeft = strPiece.size(); nLeft > 0;) {
      if (nFrontStart_ == 0) {
        deqBlocks_.emplace_front(new char[nBlockSize_]);
        nFrontStart_ = nBlockSize_;
      }
      size_t nTake = std::min(nLeft, nFrontStart_);
      nFrontStart_ -= nTake;
      nLeft -= nTake;
      std::memcpy(deqBlocks_.front().get() + nFrontStart_, strPiece.data() + nLeft, nTake);
    }
  }

  // Calls fnRun(pText, nLength) for each block's part of the text, in order.
  template <typename Fn>
  void forEachRun(Fn fnRun) const {
    size_t nStart = nFrontStart_;
    for (const std::unique_ptr<char[]>& pBlock : deqBlocks_) {
      fnRun(pBlock.get() + nStart, nBlockSize_ - nStart);
      nStart = 0;
    }
  }

 private:
  size_t nBlockSize_;
  std::deque<std::unique_ptr<char[]>> deqBlocks_;
  size_t nFrontStart_ = 0;  // where the text begins in the front block
};

#endif  // MORVANE_TOOL_FRONT_GROWING_TEXT_H_
