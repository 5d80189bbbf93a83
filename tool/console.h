// The console stream rules of the tool.
//
// The tool writes ordinary text to standard output and standard error and
// relies on two rules so that questions and the two streams appear on the
// console in the order they were written: a newline written to either stream
// flushes it, and standard error flushes standard output before each write
// and itself after each write.
//
// Two more rules keep the console safe. A stream that can no longer be
// written (a closed pipe: "morvane ... | head") ends the run as an interrupt
// does, so the renames done so far still reach the undo script. And a name,
// path or pattern written where a terminal shows it has its control bytes
// made visible: a file name holding an escape sequence must not drive the
// user's terminal. Text redirected to a file or a pipe keeps every byte.
#ifndef MORVANE_TOOL_CONSOLE_H_
#define MORVANE_TOOL_CONSOLE_H_

#include <ostream>
#include <streambuf>
#include <string>

#include "tool/platform.h"

// A stream buffer that passes everything on to another buffer and flushes
// that buffer whenever a newline goes through.
// Holding lines, it keeps them back instead until it holds a good many or
// is flushed; std::cerr, tied to std::cout, flushes it before each of its
// own writes, so the two streams still keep their order.
class LineFlushingBuffer : public std::streambuf {
 public:
  explicit LineFlushingBuffer(std::streambuf* pTarget) : pTarget_(pTarget) {}
  void holdLines() { bHoldLines_ = true; }

 protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* pText, std::streamsize nCount) override;
  int sync() override;

 private:
  static constexpr size_t kHeldBytes = 1 << 16;
  std::streambuf* pTarget_;
  bool bHoldLines_ = false;
  std::string strHeld_;
};

// Writes straight to one of the process's two console streams, without a
// buffer of its own. When a write fails the interrupt is requested, so the
// run stops at its next safe point, and the stream reports the failure.
class ConsoleOutputBuffer : public std::streambuf {
 public:
  explicit ConsoleOutputBuffer(platform::ConsoleStream stream) : stream_(stream) {}

 protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* pText, std::streamsize nCount) override;

 private:
  platform::ConsoleStream stream_;
};

// Installs the rules on std::cout and std::cerr. Called once, first thing
// in main; calling it again does nothing.
void installConsoleStreams();

// From now on std::cout holds its lines back (see LineFlushingBuffer) when
// it does not reach a terminal: a listing of many thousand lines into a
// file or a pipe then costs a write per buffer instead of one per line,
// while on a terminal each line still shows the moment it is written.
void holdOutputLinesWhenRedirected();

// Appends strText to strInto; with bVisible, each control byte (0x00 to
// 0x1F and 0x7F) as a caret and a letter, the way terminals echo them: ESC
// becomes "^[", BEL "^G", DEL "^?".
void appendShown(std::string& strInto, const std::string& strText, bool bVisible);

// Whether text written to out reaches a terminal, where control bytes are
// shown visibly. Only std::cout and std::cerr can; other streams never do.
bool showsControlBytes(const std::ostream& out);

// A name, path or pattern as the user should see it on out:
// out << shown(strName) writes it with appendShown's rule when
// showsControlBytes(out), and unchanged otherwise.
struct ShownText {
  const std::string& text;
};
inline ShownText shown(const std::string& strText) { return ShownText{strText}; }
std::ostream& operator<<(std::ostream& out, ShownText shownText);

#endif  // MORVANE_TOOL_CONSOLE_H_
