// The usage text's shape: its line count and the column of the option list.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "tool/program.h"

namespace {

std::vector<std::string> usageLines() {
  std::ostringstream out;
  printUsage(out);
  std::vector<std::string> vecLines;
  std::istringstream in(out.str());
  for (std::string strLine; std::getline(in, strLine);) vecLines.push_back(strLine);
  EXPECT_EQ('\n', out.str().back());
  return vecLines;
}

TEST(UsageText, HasTwentyNineLines) { EXPECT_EQ(29u, usageLines().size()); }

TEST(UsageText, OptionListKeepsItsDashesInOneColumn) {
  std::vector<std::string> vecLines = usageLines();
  ASSERT_EQ(29u, vecLines.size());
  for (size_t nLine = 9; nLine <= 22; ++nLine) {  // lines 10 to 23
    EXPECT_EQ(0u, vecLines[nLine].find("   ")) << vecLines[nLine];
    EXPECT_EQ(14u, vecLines[nLine].find(" - ")) << vecLines[nLine];
  }
}

}  // namespace
