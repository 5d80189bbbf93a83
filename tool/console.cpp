// The console stream rules.
//
// C++ already gives standard error most of what the tool needs: std::cerr is
// unit-buffered (flushed after every output operation) and tied to std::cout
// (which is flushed before every output operation on std::cerr). Standard
// output, however, is fully buffered whenever it is not a terminal, and on
// some run-times even line buffering of C stdio means full buffering. So the
// tool puts a LineFlushingBuffer in front of std::cout's own buffer: every
// newline pushes the line out at once, and a line still waiting for its
// newline is pushed out by std::cerr's tie before anything appears on
// standard error. The result is that the two streams interleave on the
// console exactly in the order the tool wrote them.
#include "tool/console.h"

#include <cstring>
#include <iostream>

LineFlushingBuffer::int_type LineFlushingBuffer::overflow(int_type ch) {
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  if (traits_type::eq_int_type(pTarget_->sputc(traits_type::to_char_type(ch)),
                               traits_type::eof())) {
    return traits_type::eof();
  }
  if (traits_type::to_char_type(ch) == '\n' && pTarget_->pubsync() != 0) {
    return traits_type::eof();
  }
  return ch;
}

std::streamsize LineFlushingBuffer::xsputn(const char* pText, std::streamsize nCount) {
  std::streamsize nWritten = pTarget_->sputn(pText, nCount);
  // Only the bytes actually passed on can have carried a newline.
  if (nWritten > 0 && std::memchr(pText, '\n', static_cast<size_t>(nWritten)) != nullptr) {
    if (pTarget_->pubsync() != 0) return 0;
  }
  return nWritten;
}

int LineFlushingBuffer::sync() { return pTarget_->pubsync(); }

void installConsoleStreams() {
  // Lives as long as the process, since std::cout may be written to by
  // destructors of other static objects.
  static LineFlushingBuffer* pBuffer = nullptr;
  if (pBuffer != nullptr) return;
  pBuffer = new LineFlushingBuffer(std::cout.rdbuf());
  std::cout.rdbuf(pBuffer);
  std::cerr.setf(std::ios::unitbuf);
  std::cerr.tie(&std::cout);
}
