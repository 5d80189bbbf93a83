// The listing of /L: it renames nothing and leaves an existing undo file
// alone, and every change it lists, marked as failing or not, is what a run
// of the same script on the same tree then does.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/e2e/e2e_harness.h"
#include "tests/e2e/run_e2e.h"

namespace {

using Change = std::tuple<std::string, std::string, bool>;  // name, new name, fails

// The changes of a listing or of a run's per-change lines, sorted; a
// listed path is cut down to its name, as a run shows it.
std::vector<Change> changesIn(const std::string& strText, const std::regex& pattern) {
  std::vector<Change> vecChanges;
  std::istringstream lines(strText);
  std::string strLine;
  while (std::getline(lines, strLine)) {
    if (!strLine.empty() && strLine.back() == '\r') strLine.pop_back();
    std::smatch match;
    if (!std::regex_match(strLine, match, pattern)) continue;
    std::string strName = match[1];
    strName = strName.substr(strName.find_last_of(run_e2e::sep()) + 1);
    vecChanges.emplace_back(strName, match[2], match[3].matched);
  }
  std::sort(vecChanges.begin(), vecChanges.end());
  return vecChanges;
}

TEST(ListOnly, ListsExactlyWhatTheRunThenDoes) {
  e2e::TempTree tree;
  // Two changes to one name, a name that exists, a name one change frees
  // for another, a target that would leave the folder, and one that is free.
  for (const char* pName : {"a.txt", "b.txt", "c.txt", "e.txt", "f.txt", "d.txt", "sub/a.txt"}) {
    tree.writeFile(std::string("work/") + pName, pName);
  }
  tree.writeFile("work/taken.txt", "t");
  tree.writeFile("rules.txt",
                 "[ab]\\.txt\tnew.txt\nc\\.txt\ttaken.txt\ne\\.txt\tf.txt\nf\\.txt\tg.txt\n"
                 "d\\.txt\tsub/d.txt\n");
  tree.writeFile("undo.txt", "keep");
  std::map<std::string, std::string> mapBefore = tree.read();

  std::vector<std::string> vecArgs = {"rules.txt", "/F", "/R", "/Q", "/B:work", "/U:undo.txt"};
  vecArgs.push_back("/L");
  e2e::RunResult listing = e2e::runMorvane(vecArgs, tree.root());
  EXPECT_EQ(0, listing.exitCode) << listing.err;
  EXPECT_EQ(mapBefore, tree.read());
  std::vector<Change> vecListed =
      changesIn(listing.out, std::regex(R"re("(.*)" ==> "([^"]*)"( \(would fail: .*\))?)re"));

  vecArgs.back() = "/Y";
  e2e::RunResult run = e2e::runMorvane(vecArgs, tree.root());
  EXPECT_EQ(0, run.exitCode) << run.err;
  EXPECT_EQ(vecListed, changesIn(run.err, std::regex(R"re("(.*)" ==> "([^"]*)"(ERROR: .*)?)re")));
  EXPECT_EQ(7u, vecListed.size()) << listing.out;
  size_t nFailing = std::count_if(vecListed.begin(), vecListed.end(),
                                  [](const Change& change) { return std::get<2>(change); });
  EXPECT_GE(nFailing, 3u) << listing.out;
  EXPECT_NE(std::string::npos,
            listing.out.find(e2e::expectText("\n" + std::to_string(vecListed.size() - nFailing) +
                                             " file(s) would be renamed.\n" +
                                             std::to_string(nFailing) + " change(s) would fail.\n")));
}

}  // namespace
