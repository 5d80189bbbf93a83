// The line-flushing buffer in front of standard output.
#include "tool/console.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

namespace {

// A string buffer that counts how often it is told to flush, and what it
// held at the last flush.
class RecordingBuffer : public std::stringbuf {
 public:
  int nSyncs = 0;
  std::string strAtLastSync;

 protected:
  int sync() override {
    ++nSyncs;
    strAtLastSync = str();
    return 0;
  }
};

TEST(LineFlushingBuffer, FlushesAtEveryNewlineAndOnlyThere) {
  RecordingBuffer target;
  LineFlushingBuffer buffer(&target);
  std::ostream out(&buffer);

  out << "Searching";
  EXPECT_EQ(0, target.nSyncs);
  out << " \"./\"..." << '\n';
  EXPECT_EQ(1, target.nSyncs);
  EXPECT_EQ("Searching \"./\"...\n", target.strAtLastSync);

  out << "\n0 file(s) renamed.\nOperation took 0 seconds.";
  EXPECT_EQ(2, target.nSyncs);
  EXPECT_EQ("Searching \"./\"...\n\n0 file(s) renamed.\nOperation took 0 seconds.",
            target.str());
}

TEST(LineFlushingBuffer, ExplicitFlushReachesTheTarget) {
  RecordingBuffer target;
  LineFlushingBuffer buffer(&target);
  std::ostream out(&buffer);
  out << "Proceed" << std::flush;
  EXPECT_EQ(1, target.nSyncs);
  EXPECT_EQ("Proceed", target.strAtLastSync);
}

TEST(ConsoleStreams, StandardErrorFlushesStandardOutputFirstAndItselfAfter) {
  installConsoleStreams();
  installConsoleStreams();  // harmless a second time
  EXPECT_EQ(&std::cout, std::cerr.tie());
  EXPECT_TRUE(std::cerr.flags() & std::ios::unitbuf);
  EXPECT_NE(nullptr, dynamic_cast<LineFlushingBuffer*>(std::cout.rdbuf()));
}

}  // namespace
