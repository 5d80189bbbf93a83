// The script's bytes, a buffer at a time; see input_file_buffer.h.
#include "tool/input_file_buffer.h"

namespace {

// Large enough that a script costs few reads; each read is also the point
// where an interrupt is heard while a never-ending file is read.
constexpr size_t kBufferSize = 65536;

}  // namespace

InputFileBuffer::InputFileBuffer(platform::InputFile& file)
    : file_(file), vecBuffer_(kBufferSize) {}

InputFileBuffer::int_type InputFileBuffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  size_t nRead = file_.read(vecBuffer_.data(), vecBuffer_.size());
  if (nRead == 0) return traits_type::eof();
  setg(vecBuffer_.data(), vecBuffer_.data(), vecBuffer_.data() + nRead);
  return traits_type::to_int_type(*gptr());
}
