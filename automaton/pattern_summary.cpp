// The facts of a pattern, derived from its graph; see pattern_summary.h.
//
// Every fact is written once, over a small graph interface that two kinds
// of graph offer: the tables of a compiled pattern (TableGraph), and the
// positions of a chain of sets (ChainGraph), read straight from the sets. A
// graph's nodes are those a walk can continue in (stop tables left out), in
// depth-first post-order with the start last, and each node's edges give the
// bytes that lead to one successor.
#include "automaton/pattern_summary.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "automaton/set_sequence.h"
#include "automaton/state_table.h"
#include "pattern/ascii_case.h"

size_t StartWords::shortestLength() const {
  size_t nShortest = 0;
  for (const std::string& str : strings) {
    if (nShortest == 0 || str.size() < nShortest) nShortest = str.size();
  }
  return nShortest;
}

namespace {

CharSet everyByte() { return CharSet().complemented(); }

// An edge as the walks see it: its target and its bytes (never 0, which
// always leads into a stop table), with their number.
struct Step {
  size_t nTarget;
  const CharSet& bytes;
  unsigned nBytes;
};

// A node comes after the nodes it leads to, cycles aside, so that a fixed
// point over the nodes settles in a pass or two.
struct TableGraph {
  struct Edge {
    size_t nTarget;
    CharSet bytes;
    unsigned nBytes;
  };
  struct Node {
    bool bAccepting;
    size_t nFirstEdge;
    size_t nEdgeEnd;
  };
  std::vector<Node> nodes;
  std::vector<Edge> edges;

  size_t size() const { return nodes.size(); }
  size_t start() const { return nodes.size() - 1; }
  bool accepting(size_t nNode) const { return nodes[nNode].bAccepting; }
  size_t edgeCount(size_t nNode) const { return nodes[nNode].nEdgeEnd - nodes[nNode].nFirstEdge; }
  template <class Visit>
  void forEachEdge(size_t nNode, Visit visit) const {
    for (size_t i = nodes[nNode].nFirstEdge; i < nodes[nNode].nEdgeEnd; ++i) {
      visit(Step{edges[i].nTarget, edges[i].bytes, edges[i].nBytes});
    }
  }
};

// Position p of the chain has read p sets and is node nLive - p; the last
// live position accepts unless an empty set cuts the chain there.
struct ChainGraph {
  const std::vector<CharSet>& vecSets;
  size_t nLive;

  explicit ChainGraph(const std::vector<CharSet>& vecSets)
      : vecSets(vecSets), nLive(liveLength(vecSets)) {}
  size_t size() const { return nLive + 1; }
  size_t start() const { return nLive; }
  bool accepting(size_t nNode) const { return nNode == 0 && nLive == vecSets.size(); }
  size_t edgeCount(size_t nNode) const { return nNode > 0 ? 1 : 0; }
  template <class Visit>
  void forEachEdge(size_t nNode, Visit visit) const {
    if (nNode == 0) return;
    const CharSet& set = vecSets[nLive - nNode];
    visit(Step{nNode - 1, set, set.hasOneMember() ? 1 : static_cast<unsigned>(set.count())});
  }
};

// The tables a walk continues in, reachable from pStart, in depth-first
// post-order. The walk keeps its own stack: a chain of tables is as long as
// the pattern.
std::vector<const StateTable*> postOrder(const StateTable* pStart) {
  struct Frame {
    const StateTable* pTable;
    unsigned nNextByte;
    const StateTable* pPrevious;  // neighbouring bytes mostly share a target
  };
  std::vector<const StateTable*> vecOrder;
  std::set<const StateTable*> setSeen{pStart};
  std::vector<Frame> vecStack{Frame{pStart, 1, nullptr}};
  while (!vecStack.empty()) {
    Frame& frame = vecStack.back();
    const StateTable* pNew = nullptr;
    while (pNew == nullptr && frame.nNextByte < 256) {
      const StateTable* pNext = frame.pTable->entries[frame.nNextByte++];
      if (pNext == frame.pPrevious) continue;
      frame.pPrevious = pNext;
      if (!pNext->stop && setSeen.insert(pNext).second) pNew = pNext;
    }
    if (pNew != nullptr) {
      vecStack.push_back(Frame{pNew, 1, nullptr});
    } else {
      vecOrder.push_back(frame.pTable);
      vecStack.pop_back();
    }
  }
  return vecOrder;
}

TableGraph graphOfTables(const StateTable* pStart) {
  TableGraph graph;
  std::vector<const StateTable*> vecTables = postOrder(pStart);
  std::map<const StateTable*, size_t> mapIndex;
  for (size_t i = 0; i < vecTables.size(); ++i) mapIndex[vecTables[i]] = i;
  for (const StateTable* pTable : vecTables) {
    size_t nFirst = graph.edges.size();
    size_t nEdge = 0;
    const StateTable* pPrevious = nullptr;  // neighbouring bytes mostly share a target
    for (unsigned nByte = 1; nByte < 256; ++nByte) {
      const StateTable* pNext = pTable->entries[nByte];
      if (pNext->stop) continue;
      if (pNext != pPrevious) {
        size_t nNext = mapIndex.at(pNext);
        nEdge = nFirst;
        while (nEdge < graph.edges.size() && graph.edges[nEdge].nTarget != nNext) ++nEdge;
        if (nEdge == graph.edges.size()) {
          graph.edges.push_back(TableGraph::Edge{nNext, CharSet(), 0});
        }
        pPrevious = pNext;
      }
      graph.edges[nEdge].bytes.set(nByte);
      ++graph.edges[nEdge].nBytes;
    }
    graph.nodes.push_back(TableGraph::Node{pTable->accepting, nFirst, graph.edges.size()});
  }
  return graph;
}

// The required bytes are a greatest fixed point. For a node T that does not
// accept, Req(T) is the intersection, over its edges to a node U, of Req(U)
// together with the edge's byte when only one byte leads there; an
// accepting node requires nothing more, and a node without edges requires
// everything (no match passes through it). Starting from "everything" and
// shrinking until nothing changes gives, at the start, the bytes on every
// path into an accepting node. Without a cycle, every node leads only to
// nodes before it, and one pass is the fixed point.
template <class Graph>
CharSet requiredBytes(const Graph& graph) {
  std::vector<CharSet> vecRequired(graph.size(), everyByte());
  for (bool bChanged = true; bChanged;) {
    bChanged = false;
    bool bCycle = false;
    for (size_t i = 0; i < graph.size(); ++i) {
      CharSet setRequired;
      if (!graph.accepting(i)) {
        setRequired = everyByte();
        graph.forEachEdge(i, [&](const Step& step) {
          CharSet setThrough = vecRequired[step.nTarget];
          if (step.nBytes == 1) setThrough.uniteWith(step.bytes);
          setRequired.intersectWith(setThrough);
          bCycle = bCycle || step.nTarget >= i;
        });
      }
      if (setRequired != vecRequired[i]) {
        vecRequired[i] = setRequired;
        bChanged = true;
      }
    }
    bChanged = bChanged && bCycle;
  }
  return vecRequired.back();
}

// The followers of the start's edges into nodes that do not accept: the
// bytes of their own edges, and 0, on which they lead into endTable.
template <class Graph>
std::vector<PatternSummary::Followers> followersOf(const Graph& graph) {
  std::vector<PatternSummary::Followers> vecFollowers;
  graph.forEachEdge(graph.start(), [&](const Step& first) {
    if (graph.accepting(first.nTarget)) return;
    CharSet setNext;
    setNext.set(0);
    graph.forEachEdge(first.nTarget, [&](const Step& step) { setNext.uniteWith(step.bytes); });
    auto itSame =
        std::find_if(vecFollowers.begin(), vecFollowers.end(),
                     [&](const PatternSummary::Followers& f) { return f.next == setNext; });
    if (itSame == vecFollowers.end()) {
      vecFollowers.push_back(PatternSummary::Followers{first.bytes, setNext});
    } else {
      itSame->firstBytes.uniteWith(first.bytes);
    }
  });
  return vecFollowers;
}

// The sets of the chain from the start, if the tables are one: each node
// that does not accept has one edge, up to an accepting node without edges,
// or up to a node without edges, which an empty set stands for. A walk that
// meets a node twice is no chain. (A chain of sets is its own chain.)
std::vector<CharSet> chainOf(const TableGraph& graph) {
  std::vector<CharSet> vecSets;
  size_t nNode = graph.start();
  if (!graph.accepting(nNode)) vecSets.reserve(graph.size());
  while (!graph.accepting(nNode)) {
    if (graph.edgeCount(nNode) == 0) {
      vecSets.emplace_back();
      return vecSets;
    }
    if (graph.edgeCount(nNode) != 1 || vecSets.size() == graph.size()) return {};
    const TableGraph::Edge& edge = graph.edges[graph.nodes[nNode].nFirstEdge];
    vecSets.push_back(edge.bytes);
    nNode = edge.nTarget;
  }
  if (graph.edgeCount(nNode) != 0) return {};
  return vecSets;
}

// ---- Start words: the breadth-first walk ----------------------------------
//
// A word of the walk stands for a set of graph nodes, since folding the case
// of letters can merge two different nodes under one byte. The open words of
// one round keep their nodes in one array: word i reached the nodes
// vecNodes[vecFirstNode[i]] up to vecNodes[vecFirstNode[i + 1]], sorted and
// without repeats.
struct OpenWords {
  std::vector<std::string> vecWords;
  std::vector<size_t> vecFirstNode{0};
  std::vector<size_t> vecNodes;

  void clear() {
    vecWords.clear();
    vecFirstNode.resize(1);
    vecNodes.clear();
  }
};

// The steps of one round: for each open word, the (byte, node) pairs one
// more byte leads to, sorted and without repeats, word i's from
// vecFirstStep[i]; and the number of distinct bytes among them all, which is
// the number of words the round makes.
struct RoundSteps {
  std::vector<std::pair<unsigned char, size_t>> vecSteps;
  std::vector<size_t> vecFirstStep;
  size_t nNewWords = 0;
};

// The words of a round are at least, for each open word, as many as the
// bytes on which its busiest node leads on (half as many, folded): a round
// that would overflow by that count alone (".*" after a prefix) is known to
// without its steps.
template <class Graph>
size_t fewestNewWords(const Graph& graph, bool bFold, const OpenWords& open) {
  size_t nFewest = 0;
  for (size_t nWord = 0; nWord < open.vecWords.size(); ++nWord) {
    size_t nBusiest = 0;
    for (size_t k = open.vecFirstNode[nWord]; k < open.vecFirstNode[nWord + 1]; ++k) {
      size_t nBytes = 0;
      graph.forEachEdge(open.vecNodes[k], [&](const Step& step) { nBytes += step.nBytes; });
      nBusiest = std::max(nBusiest, nBytes);
    }
    nFewest += bFold ? (nBusiest + 1) / 2 : nBusiest;
  }
  return nFewest;
}

template <class Graph>
void gatherSteps(const Graph& graph, bool bFold, const OpenWords& open, RoundSteps& round) {
  round.vecSteps.clear();
  round.vecFirstStep.assign(1, 0);
  round.nNewWords = 0;
  for (size_t nWord = 0; nWord < open.vecWords.size(); ++nWord) {
    size_t nFirst = round.vecSteps.size();
    for (size_t k = open.vecFirstNode[nWord]; k < open.vecFirstNode[nWord + 1]; ++k) {
      graph.forEachEdge(open.vecNodes[k], [&](const Step& step) {
        step.bytes.forEachMember([&](unsigned nByte) {
          round.vecSteps.emplace_back(
              static_cast<unsigned char>(bFold ? toLowerAscii(nByte) : nByte), step.nTarget);
        });
      });
    }
    auto itFirst = round.vecSteps.begin() + static_cast<std::ptrdiff_t>(nFirst);
    std::sort(itFirst, round.vecSteps.end());
    round.vecSteps.erase(std::unique(itFirst, round.vecSteps.end()), round.vecSteps.end());
    for (size_t i = nFirst; i < round.vecSteps.size(); ++i) {
      round.nNewWords += i == nFirst || round.vecSteps[i].first != round.vecSteps[i - 1].first;
    }
    round.vecFirstStep.push_back(round.vecSteps.size());
  }
}

// The words one more byte makes of the open words: each ends a match when a
// node it reaches accepts, and stays open otherwise.
template <class Graph>
void extendWords(const Graph& graph, const OpenWords& open, const RoundSteps& round,
                 std::vector<std::string>& vecEnded, OpenWords& next) {
  for (size_t nWord = 0; nWord < open.vecWords.size(); ++nWord) {
    for (size_t i = round.vecFirstStep[nWord]; i < round.vecFirstStep[nWord + 1];) {
      unsigned char nByte = round.vecSteps[i].first;
      size_t nFirstNode = next.vecNodes.size();
      bool bAccepts = false;
      for (; i < round.vecFirstStep[nWord + 1] && round.vecSteps[i].first == nByte; ++i) {
        next.vecNodes.push_back(round.vecSteps[i].second);
        bAccepts = bAccepts || graph.accepting(round.vecSteps[i].second);
      }
      std::string strWord = open.vecWords[nWord] + static_cast<char>(nByte);
      if (bAccepts) {
        next.vecNodes.resize(nFirstNode);
        vecEnded.push_back(std::move(strWord));
      } else {
        next.vecWords.push_back(std::move(strWord));
        next.vecFirstNode.push_back(next.vecNodes.size());
      }
    }
  }
}

// One byte more for every open word per round, until no word is open, the
// words reach the length bound, or the round would make more than
// kMaxCount words in all.
template <class Graph>
StartWords walkWords(const Graph& graph, bool bFold) {
  StartWords words;
  words.bKnown = true;
  words.bCaseFolded = bFold;
  OpenWords open;
  open.vecWords.emplace_back();
  open.vecNodes.push_back(graph.start());
  open.vecFirstNode.push_back(1);
  OpenWords next;
  RoundSteps round;
  while (!open.vecWords.empty() && open.vecWords.front().size() < StartWords::kMaxLength) {
    if (words.strings.size() + fewestNewWords(graph, bFold, open) > StartWords::kMaxCount) break;
    gatherSteps(graph, bFold, open, round);
    if (words.strings.size() + round.nNewWords > StartWords::kMaxCount) break;
    next.clear();
    extendWords(graph, open, round, words.strings, next);
    std::swap(open, next);
  }
  for (std::string& strWord : open.vecWords) words.strings.push_back(std::move(strWord));
  // Too many words after the very first byte: nothing useful was found.
  if (!words.strings.empty() && words.strings.back().empty()) words = StartWords();
  return words;
}

bool hasCaseVariants(const StartWords& words) {
  std::vector<std::string> vecFolded = words.strings;
  for (std::string& str : vecFolded) {
    for (char& ch : str) ch = static_cast<char>(toLowerAscii(static_cast<unsigned char>(ch)));
  }
  std::sort(vecFolded.begin(), vecFolded.end());
  return std::unique(vecFolded.begin(), vecFolded.end()) != vecFolded.end();
}

// Exact words tell more (a name with "jpg" is no candidate for "JPG"), so
// they are kept unless they come out shorter than the folded ones, or more
// than twice as many: the folded walk is only made when the exact one
// overflowed or spelled a word in two cases.
template <class Graph>
StartWords bestWords(const Graph& graph) {
  StartWords exact = walkWords(graph, false);
  if (exact.bKnown && !hasCaseVariants(exact)) return exact;
  StartWords folded = walkWords(graph, true);
  if (!exact.bKnown || !folded.bKnown) return folded.bKnown ? folded : exact;
  bool bExactShorter = exact.shortestLength() < folded.shortestLength();
  return bExactShorter || exact.strings.size() > 2 * folded.strings.size() ? folded : exact;
}

// A plain word, the commonest pattern of a long script, is its own word, in
// one case or, when a set holds a letter in both cases, folded (up to the
// length bound); a chain cut by an empty set matches nothing. Other chains
// take the walk.
bool wordOfChain(const std::vector<CharSet>& vecSets, StartWords& words) {
  std::string strWord;
  bool bFolded = false;
  for (const CharSet& set : vecSets) {
    if (!set.any()) {
      strWord.clear();
      break;
    }
    if (strWord.size() == StartWords::kMaxLength) break;
    unsigned nLow = set.lowestMember();
    CharSet setBothCases;
    setBothCases.set(nLow);
    setBothCases.set(toLowerAscii(nLow));
    bool bBothCases = nLow >= 'A' && nLow <= 'Z' && set == setBothCases;
    if (!bBothCases && !set.hasOneMember()) return false;
    bFolded = bFolded || bBothCases;
    strWord += static_cast<char>(nLow);
  }
  for (char& ch : strWord) {
    if (bFolded) ch = static_cast<char>(toLowerAscii(static_cast<unsigned char>(ch)));
  }
  words.bKnown = true;
  words.bCaseFolded = bFolded;
  if (!strWord.empty()) words.strings.push_back(std::move(strWord));
  return true;
}

// The node every byte but 0 leads to from nNode, if there is one.
template <class Graph>
bool leadsOnEveryByte(const Graph& graph, size_t nNode, size_t* pnNext) {
  bool bEvery = false;
  graph.forEachEdge(nNode, [&](const Step& step) {
    bEvery = step.nBytes == 255;
    *pnNext = step.nTarget;
  });
  return bEvery;
}

// From the accepting start, every byte but 0 leads into an accepting node
// that every byte but 0 leads back into: a walk from any position consumes
// the rest of the text and matches up to its end.
template <class Graph>
bool matchesWholeText(const Graph& graph) {
  size_t nLoop = 0;
  size_t nBack = 0;
  return leadsOnEveryByte(graph, graph.start(), &nLoop) && graph.accepting(nLoop) &&
         leadsOnEveryByte(graph, nLoop, &nBack) && nBack == nLoop;
}

// The facts of graph, into a summary that holds its chain (chainOf) already.
template <class Graph>
void summarise(const Graph& graph, PatternSummary& summary) {
  if (graph.accepting(graph.start())) {
    summary.bMatchesEmpty = true;
    summary.startBytes = everyByte();
    summary.bMatchesWholeText = matchesWholeText(graph);
    return;
  }
  graph.forEachEdge(graph.start(), [&](const Step& step) { summary.startBytes.uniteWith(step.bytes); });
  summary.requiredBytes = requiredBytes(graph);
  summary.followers = followersOf(graph);
  if (summary.chain.empty() || !wordOfChain(summary.chain, summary.words)) {
    summary.words = bestWords(graph);
  }
}

}  // namespace

PatternSummary summariseTables(const StateTable* pStart) {
  if (pStart->stop) return summaryOfNothing();
  TableGraph graph = graphOfTables(pStart);
  PatternSummary summary;
  summary.chain = chainOf(graph);
  summarise(graph, summary);
  return summary;
}

// The chain of a chain's graph is its sets, up to the first empty one.
PatternSummary summariseChain(std::vector<CharSet> vecSets) {
  PatternSummary summary;
  summary.chain = std::move(vecSets);
  summary.chain.resize(std::min(summary.chain.size(), liveLength(summary.chain) + 1));
  summary.chain.shrink_to_fit();
  summarise(ChainGraph(summary.chain), summary);
  return summary;
}

const PatternSummary& summaryOfNothing() {
  static const PatternSummary nothing = [] {
    PatternSummary summary;
    summary.requiredBytes = everyByte();
    summary.words.bKnown = true;
    return summary;
  }();
  return nothing;
}
