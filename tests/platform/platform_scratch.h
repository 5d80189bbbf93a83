// The scratch-folder fixture both platform test files use. Reading, writing
// and enumerating go through portable calls; creating, removing and testing
// folders go through the system's own calls, defined in the test file of
// each platform, so the checks never rely on the code under test.
#ifndef MORVANE_TESTS_PLATFORM_PLATFORM_SCRATCH_H_
#define MORVANE_TESTS_PLATFORM_PLATFORM_SCRATCH_H_

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tool/platform.h"

class PlatformScratch : public testing::Test {
 protected:
  void SetUp() override;     // creates strRoot
  void TearDown() override;  // removes strRoot with everything in it
  void makeFolder(const std::string& strName);
  bool isFolder(const std::string& strName);

  // strName may use "/" between levels.
  std::string path(std::string strName) const {
    for (char& ch : strName) {
      if (ch == '/') ch = platform::kPathSeparator;
    }
    return strRoot + platform::kPathSeparator + strName;
  }
  void writeFile(const std::string& strName, const std::string& strContent) {
    std::ofstream file(path(strName), std::ios::binary);
    ASSERT_TRUE(file << strContent) << strName;
  }
  // "<missing>" when the file cannot be read.
  std::string readFile(const std::string& strName) const {
    std::ifstream file(path(strName), std::ios::binary);
    if (!file) return "<missing>";
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
  }
  // Every entry of strRoot matching strMask but "." and "..", with its
  // attributes; each must come once.
  std::map<std::string, unsigned> enumerate(const std::string& strMask) const {
    std::map<std::string, unsigned> mapEntries;
    platform::FolderEnumeration enumeration(path(strMask));
    EXPECT_TRUE(enumeration.isOpen());
    platform::FolderEntry entry;
    while (enumeration.next(&entry)) {
      if (entry.name == "." || entry.name == "..") continue;
      EXPECT_EQ(0u, mapEntries.count(entry.name)) << entry.name << " delivered twice";
      mapEntries[entry.name] = entry.attributes;
    }
    return mapEntries;
  }

  std::string strRoot;
};

#endif  // MORVANE_TESTS_PLATFORM_PLATFORM_SCRATCH_H_
