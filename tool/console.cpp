// The console stream rules.
//
// Both streams write through a ConsoleOutputBuffer, straight to the
// platform layer rather than through C stdio, which hides a failed write in
// its own state: the platform says at once when a pipe is closed, and on
// Windows it shows text on a console in the characters the tool means
// rather than in the console's code page. That buffer keeps nothing back,
// so every output operation reaches its stream when it is made. std::cout
// still goes through a LineFlushingBuffer, which holds the newline rule for
// whatever buffer stands behind it; std::cerr is unit-buffered and tied to
// std::cout. The two streams therefore interleave on the console exactly in
// the order the tool wrote them.
#include "tool/console.h"

#include <cstring>
#include <iostream>

namespace {

constexpr char kDelete = 0x7F;

bool isControlByte(char ch) { return static_cast<unsigned char>(ch) < 0x20 || ch == kDelete; }

}  // namespace

ConsoleOutputBuffer::int_type ConsoleOutputBuffer::overflow(int_type ch) {
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  char chByte = traits_type::to_char_type(ch);
  return xsputn(&chByte, 1) == 1 ? ch : traits_type::eof();
}

std::streamsize ConsoleOutputBuffer::xsputn(const char* pText, std::streamsize nCount) {
  if (platform::writeConsole(stream_, pText, static_cast<size_t>(nCount))) return nCount;
  platform::requestInterrupt();
  return 0;
}

LineFlushingBuffer::int_type LineFlushingBuffer::overflow(int_type ch) {
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  if (bHoldLines_) {
    char chByte = traits_type::to_char_type(ch);
    return xsputn(&chByte, 1) == 1 ? ch : traits_type::eof();
  }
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
  if (bHoldLines_) {
    strHeld_.append(pText, static_cast<size_t>(nCount));
    if (strHeld_.size() >= kHeldBytes && sync() != 0) return 0;
    return nCount;
  }
  std::streamsize nWritten = pTarget_->sputn(pText, nCount);
  // Only the bytes actually passed on can have carried a newline.
  if (nWritten > 0 && std::memchr(pText, '\n', static_cast<size_t>(nWritten)) != nullptr) {
    if (pTarget_->pubsync() != 0) return 0;
  }
  return nWritten;
}

int LineFlushingBuffer::sync() {
  if (!strHeld_.empty()) {
    std::streamsize nHeld = static_cast<std::streamsize>(strHeld_.size());
    bool bPassed = pTarget_->sputn(strHeld_.data(), nHeld) == nHeld;
    strHeld_.clear();
    if (!bPassed) return -1;
  }
  return pTarget_->pubsync();
}

namespace {

// Lives as long as the process, since std::cout may be written to by
// destructors of other static objects.
LineFlushingBuffer* pOutputBuffer = nullptr;

}  // namespace

void holdOutputLinesWhenRedirected() {
  if (pOutputBuffer != nullptr && !platform::isConsole(platform::ConsoleStream::kOutput)) {
    pOutputBuffer->holdLines();
  }
}

void installConsoleStreams() {
  LineFlushingBuffer*& pBuffer = pOutputBuffer;
  if (pBuffer != nullptr) return;
  pBuffer = new LineFlushingBuffer(new ConsoleOutputBuffer(platform::ConsoleStream::kOutput));
  std::cout.rdbuf(pBuffer);
  std::cerr.rdbuf(new ConsoleOutputBuffer(platform::ConsoleStream::kError));
  std::cerr.setf(std::ios::unitbuf);
  std::cerr.tie(&std::cout);
}

void appendShown(std::string& strInto, const std::string& strText, bool bVisible) {
  if (!bVisible) {
    strInto.append(strText);
    return;
  }
  for (char ch : strText) {
    if (isControlByte(ch)) {
      strInto.push_back('^');
      ch = ch == kDelete ? '?' : static_cast<char>(ch + '@');
    }
    strInto.push_back(ch);
  }
}

// Asked once per stream: a stream does not stop being a terminal.
bool showsControlBytes(const std::ostream& out) {
  static const bool bOutputVisible = platform::isConsole(platform::ConsoleStream::kOutput);
  static const bool bErrorVisible = platform::isConsole(platform::ConsoleStream::kError);
  if (&out == &std::cerr) return bErrorVisible;
  if (&out == &std::cout) return bOutputVisible;
  return false;
}

std::ostream& operator<<(std::ostream& out, ShownText shownText) {
  if (!showsControlBytes(out)) return out << shownText.text;
  std::string strShown;
  appendShown(strShown, shownText.text, true);
  return out << strShown;
}
