// Shared helpers of the renaming-run tests.
//
// The code under test reads the process-wide options, writes to standard
// error and works on real folders, so each test needs the options restored
// afterwards, standard error captured, and a folder tree of its own that is
// removed again. Paths handed to the code are built with the platform's own
// separator, so the same tests hold natively and in the Windows build.
#ifndef MORVANE_TESTS_RUN_RUN_FIXTURE_H_
#define MORVANE_TESTS_RUN_RUN_FIXTURE_H_

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tool/options.h"

// Redirects std::cerr into a string for its lifetime.
class CapturedStderr {
 public:
  CapturedStderr();
  ~CapturedStderr();
  CapturedStderr(const CapturedStderr&) = delete;
  CapturedStderr& operator=(const CapturedStderr&) = delete;

  std::string text() const { return out_.str(); }

 private:
  std::ostringstream out_;
  std::streambuf* pSaved_;
};

// Restores the process-wide options, the renamed count and the undo records
// when it goes out of scope, so that tests can set them freely.
class ScopedRunState {
 public:
  ScopedRunState();
  ~ScopedRunState();
  ScopedRunState(const ScopedRunState&) = delete;
  ScopedRunState& operator=(const ScopedRunState&) = delete;

 private:
  Options saved_;
};

// A fresh folder under the system's temporary folder, removed with its
// content at the end. Relative names use "/" between levels.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder as the walk wants it: ending in the path separator.
  std::string path() const;
  // path() followed by strRelative with the platform's separators.
  std::string pathOf(const std::string& strRelative) const;

  void makeFile(const std::string& strRelative, const std::string& strContent = "");
  void makeFolder(const std::string& strRelative);
  bool exists(const std::string& strRelative) const;
  std::string contentOf(const std::string& strRelative) const;
  // The names directly inside a folder, sorted.
  std::vector<std::string> namesIn(const std::string& strRelative = "") const;

 private:
  std::filesystem::path root_;
};

#endif  // MORVANE_TESTS_RUN_RUN_FIXTURE_H_
