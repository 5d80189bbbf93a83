// The prefix words of a pattern's matches; see literal_factors.h.
//
// The walk is written once, over a small graph interface, and used for two
// kinds of graph: the tables of a compiled pattern, and the chain that a
// run of single-byte sets stands for, whose tables a large rule script
// would rather not build just to learn its words. A node of the walk is a
// set of graph nodes, since folding the case of letters can merge two
// different tables under one byte.
#include "automaton/literal_factors.h"

#include <algorithm>
#include <map>
#include <utility>

#include "automaton/state_table.h"

size_t LiteralFactors::shortestLength() const {
  size_t nShortest = 0;
  for (const std::string& str : strings) {
    if (nShortest == 0 || str.size() < nShortest) nShortest = str.size();
  }
  return nShortest;
}

namespace {

// The tables a walk continues in. A stop table ends the walk, and only
// tables that are not accepting are ever expanded, so a stop entry here is
// deadTable or endTable: no match goes through it. A table is met again
// and again when spellings multiply (a word under \i), so its few live
// entries are picked out of the 256 once.
struct TableGraph {
  using Node = const StateTable*;
  using Steps = std::vector<std::pair<unsigned char, Node>>;
  const StateTable* pStart;
  mutable std::map<Node, Steps> mapSteps;

  bool matchesNothing() const { return pStart->stop; }
  bool matchesEmpty() const { return pStart->accepting; }
  Node start() const { return pStart; }
  bool accepting(Node pTable) const { return pTable->accepting; }
  template <class Visit>
  void forEachStep(Node pTable, Visit visit) const {
    auto itSteps = mapSteps.find(pTable);
    if (itSteps == mapSteps.end()) {
      Steps vecLive;
      for (unsigned nByte = 1; nByte < 256; ++nByte) {
        const StateTable* pNext = pTable->entries[nByte];
        if (!pNext->stop) vecLive.emplace_back(static_cast<unsigned char>(nByte), pNext);
      }
      itSteps = mapSteps.emplace(pTable, std::move(vecLive)).first;
    }
    for (const auto& step : itSteps->second) visit(step.first, step.second);
  }
};

// Position i of the chain has read i sets; the last position accepts.
struct ChainGraph {
  using Node = size_t;
  const std::vector<CharSet>& vecSets;

  bool matchesNothing() const { return false; }
  bool matchesEmpty() const { return false; }
  Node start() const { return 0; }
  bool accepting(Node nPosition) const { return nPosition == vecSets.size(); }
  template <class Visit>
  void forEachStep(Node nPosition, Visit visit) const {
    vecSets[nPosition].forEachMember([nPosition, &visit](unsigned nByte) {
      visit(static_cast<unsigned char>(nByte), nPosition + 1);
    });
  }
};

template <class Graph>
struct OpenWord {
  std::string strWord;
  std::vector<typename Graph::Node> vecNodes;  // sorted, without repeats
};

// The words one more byte makes of an open word: each ends a match when a
// node it reaches accepts, and stays open otherwise. False as soon as the
// words would be more than kMaxFactors (the caller then drops what this
// round made). vecSteps is scratch space, kept by the caller across calls.
template <class Graph>
bool extendWord(const Graph& graph, bool bFold, const OpenWord<Graph>& open, size_t nWordsBefore,
                std::vector<std::pair<unsigned char, typename Graph::Node>>& vecSteps,
                std::vector<std::string>& vecEnded, std::vector<OpenWord<Graph>>& vecNext) {
  vecSteps.clear();
  for (const auto& node : open.vecNodes) {
    graph.forEachStep(node, [&](unsigned char nByte, typename Graph::Node next) {
      vecSteps.emplace_back(bFold ? foldCase(nByte) : nByte, next);
    });
  }
  std::sort(vecSteps.begin(), vecSteps.end());
  vecSteps.erase(std::unique(vecSteps.begin(), vecSteps.end()), vecSteps.end());
  for (size_t i = 0; i < vecSteps.size();) {
    OpenWord<Graph> word{open.strWord + static_cast<char>(vecSteps[i].first), {}};
    bool bAccepts = false;
    for (unsigned char nByte = vecSteps[i].first; i < vecSteps.size() && vecSteps[i].first == nByte;
         ++i) {
      word.vecNodes.push_back(vecSteps[i].second);
      bAccepts = bAccepts || graph.accepting(vecSteps[i].second);
    }
    if (nWordsBefore + vecEnded.size() + vecNext.size() + 1 > LiteralFactors::kMaxFactors) {
      return false;
    }
    if (bAccepts) {
      vecEnded.push_back(std::move(word.strWord));
    } else {
      vecNext.push_back(std::move(word));
    }
  }
  return true;
}

// The breadth-first walk: one byte more for every open word per round,
// until no word is open, the words reach the length bound, or one more
// round would make too many words.
template <class Graph>
LiteralFactors walkWords(const Graph& graph, bool bFold) {
  LiteralFactors factors;
  factors.bCaseFolded = bFold;
  if (graph.matchesEmpty()) return factors;
  factors.bKnown = true;
  if (graph.matchesNothing()) return factors;
  std::vector<OpenWord<Graph>> vecOpen{OpenWord<Graph>{std::string(), {graph.start()}}};
  std::vector<std::pair<unsigned char, typename Graph::Node>> vecSteps;
  while (!vecOpen.empty() && vecOpen.front().strWord.size() < LiteralFactors::kMaxFactorLength) {
    std::vector<std::string> vecEnded;
    std::vector<OpenWord<Graph>> vecNext;
    bool bFits = true;
    for (size_t i = 0; bFits && i < vecOpen.size(); ++i) {
      bFits = extendWord(graph, bFold, vecOpen[i], factors.strings.size(), vecSteps, vecEnded,
                         vecNext);
    }
    if (!bFits) break;
    for (std::string& strWord : vecEnded) factors.strings.push_back(std::move(strWord));
    vecOpen = std::move(vecNext);
  }
  for (OpenWord<Graph>& open : vecOpen) factors.strings.push_back(std::move(open.strWord));
  // Too many words after the very first byte: nothing useful was found.
  if (!factors.strings.empty() && factors.strings.back().empty()) factors = LiteralFactors();
  return factors;
}

bool hasCaseVariants(const LiteralFactors& factors) {
  std::vector<std::string> vecFolded = factors.strings;
  for (std::string& str : vecFolded) {
    for (char& ch : str) ch = static_cast<char>(foldCase(static_cast<unsigned char>(ch)));
  }
  std::sort(vecFolded.begin(), vecFolded.end());
  return std::unique(vecFolded.begin(), vecFolded.end()) != vecFolded.end();
}

// Exact words tell more (a name with "jpg" is no candidate for "JPG"), so
// they are kept unless they come out shorter than the folded ones, or more
// than twice as many: the folded walk is only made when the exact one
// overflowed or spelled a word in two cases.
template <class Graph>
LiteralFactors bestWords(const Graph& graph) {
  LiteralFactors exact = walkWords(graph, false);
  if (exact.bKnown && !hasCaseVariants(exact)) return exact;
  LiteralFactors folded = walkWords(graph, true);
  if (!exact.bKnown || !folded.bKnown) return folded.bKnown ? folded : exact;
  bool bExactShorter = exact.shortestLength() < folded.shortestLength();
  return bExactShorter || exact.strings.size() > 2 * folded.strings.size() ? folded : exact;
}

}  // namespace

LiteralFactors factorsOfTables(const StateTable* pStart) {
  return bestWords(TableGraph{pStart, {}});
}

// A plain word, the commonest pattern of a long script, is its own word
// (up to the length bound); anything else takes the walk, in which an empty
// set simply cuts the chain.
LiteralFactors factorsOfSetSequence(const std::vector<CharSet>& vecSets) {
  LiteralFactors factors;
  factors.bKnown = true;
  factors.strings.emplace_back();
  for (const CharSet& set : vecSets) {
    if (factors.strings[0].size() == LiteralFactors::kMaxFactorLength) return factors;
    if (set.count() != 1) return bestWords(ChainGraph{vecSets});
    set.forEachMember([&factors](unsigned nByte) { factors.strings[0] += static_cast<char>(nByte); });
  }
  return factors;
}
