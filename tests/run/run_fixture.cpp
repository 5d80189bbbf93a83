// Shared helpers of the renaming-run tests.
#include "run_fixture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>

#include "tool/platform.h"
#include "tool/renamer.h"
#include "tool/undo_script.h"

CapturedStderr::CapturedStderr() : pSaved_(std::cerr.rdbuf(out_.rdbuf())) {}

CapturedStderr::~CapturedStderr() { std::cerr.rdbuf(pSaved_); }

ScopedRunState::ScopedRunState() : saved_(options) {
  renamedCount = 0;
  undoRecords.clear();
}

ScopedRunState::~ScopedRunState() {
  options = saved_;
  renamedCount = 0;
  undoRecords.clear();
}

TempFolder::TempFolder() {
  static std::atomic<unsigned> nCounter{0};
  auto nTicks = std::chrono::steady_clock::now().time_since_epoch().count();
  std::string strLeaf = "morvane_run_" + std::to_string(nTicks) + "_" + std::to_string(++nCounter);
  root_ = std::filesystem::temp_directory_path() / strLeaf;
  std::filesystem::create_directories(root_);
}

TempFolder::~TempFolder() {
  std::error_code error;
  std::filesystem::remove_all(root_, error);
}

std::string TempFolder::path() const {
  std::string strRoot = root_.string();
  if (strRoot.empty() || strRoot.back() != platform::kPathSeparator) {
    strRoot.push_back(platform::kPathSeparator);
  }
  return strRoot;
}

std::string TempFolder::pathOf(const std::string& strRelative) const {
  std::string strPath = path() + strRelative;
  std::replace(strPath.begin() + path().size(), strPath.end(), '/', platform::kPathSeparator);
  return strPath;
}

void TempFolder::makeFile(const std::string& strRelative, const std::string& strContent) {
  std::ofstream file(root_ / strRelative, std::ios::binary);
  file << strContent;
}

void TempFolder::makeFolder(const std::string& strRelative) {
  std::filesystem::create_directories(root_ / strRelative);
}

bool TempFolder::exists(const std::string& strRelative) const {
  return std::filesystem::exists(root_ / strRelative);
}

std::string TempFolder::contentOf(const std::string& strRelative) const {
  std::ifstream file(root_ / strRelative, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::vector<std::string> TempFolder::namesIn(const std::string& strRelative) const {
  std::vector<std::string> vecNames;
  for (const auto& entry : std::filesystem::directory_iterator(root_ / strRelative)) {
    vecNames.push_back(entry.path().filename().string());
  }
  std::sort(vecNames.begin(), vecNames.end());
  return vecNames;
}
