// A stream buffer over a platform input file, so that the script reader can
// keep reading from any std::istream (tests hand it strings) while the
// program reads the script through the platform layer, whose opening and
// reading give way to an interrupt. The end of the file, a read error and
// an interrupt all look like the end of the stream here; the caller tells
// an interrupt apart by asking the platform.
#ifndef MORVANE_TOOL_INPUT_FILE_BUFFER_H_
#define MORVANE_TOOL_INPUT_FILE_BUFFER_H_

#include <streambuf>
#include <vector>

#include "tool/platform.h"

class InputFileBuffer : public std::streambuf {
 public:
  explicit InputFileBuffer(platform::InputFile& file);

 protected:
  int_type underflow() override;

 private:
  platform::InputFile& file_;
  std::vector<char> vecBuffer_;
};

#endif  // MORVANE_TOOL_INPUT_FILE_BUFFER_H_
