// The console stream rules of the tool.
//
// The tool writes ordinary text to standard output and standard error and
// relies on two rules so that questions and the two streams appear on the
// console in the order they were written: a newline written to either stream
// flushes it, and standard error flushes standard output before each write
// and itself after each write.
#ifndef MORVANE_TOOL_CONSOLE_H_
#define MORVANE_TOOL_CONSOLE_H_

#include <ostream>
#include <streambuf>

// A stream buffer that passes everything on to another buffer and flushes
// that buffer whenever a newline goes through.
class LineFlushingBuffer : public std::streambuf {
 public:
  explicit LineFlushingBuffer(std::streambuf* pTarget) : pTarget_(pTarget) {}

 protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* pText, std::streamsize nCount) override;
  int sync() override;

 private:
  std::streambuf* pTarget_;
};

// Installs the rules on std::cout and std::cerr. Called once, first thing
// in main; calling it again does nothing.
void installConsoleStreams();

#endif  // MORVANE_TOOL_CONSOLE_H_
