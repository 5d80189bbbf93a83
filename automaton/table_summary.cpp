// Summary of a graph of tables; see table_summary.h.
//
// The required bytes are a greatest fixed point over the graph. For a table
// T that is not accepting, Req(T) is the intersection, over every byte c
// whose entry leads to a table U that a walk continues in (not a stop
// table), of {c} together with Req(U); an accepting table requires nothing
// more, and a table from which no walk continues requires everything (no
// match passes through it). Starting from "everything" and shrinking until
// nothing changes gives, at the start table, the bytes on every path into an
// accepting table. The bytes leading from T to one successor U are gathered
// first: together they contribute Req(U), plus the byte itself when only one
// byte leads there.
#include "automaton/table_summary.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <set>
#include <vector>

#include "automaton/state_table.h"
#include "pattern/char_set.h"

namespace {

bool loopsOnEveryByte(const StateTable* pTable) {
  if (pTable->stop || !pTable->accepting || !pTable->entries[0]->stop) return false;
  for (unsigned nByte = 1; nByte < 256; ++nByte) {
    if (pTable->entries[nByte] != pTable) return false;
  }
  return true;
}

// The tables a walk continues in (stop tables left out), reachable from
// pStart, in depth-first post-order: a table comes after the tables it leads
// to, cycles aside, so that the fixed point below settles in a pass or two
// instead of one pass per table of a long chain. pStart comes last. The
// walk keeps its own stack: a chain of tables is as long as the pattern.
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
    if (frame.nNextByte == 256) {
      vecOrder.push_back(frame.pTable);
      vecStack.pop_back();
      continue;
    }
    const StateTable* pNext = frame.pTable->entries[frame.nNextByte++];
    if (pNext == frame.pPrevious) continue;
    frame.pPrevious = pNext;
    if (!pNext->stop && setSeen.insert(pNext).second) vecStack.push_back(Frame{pNext, 1, nullptr});
  }
  return vecOrder;
}

struct Successor {
  size_t nTable;      // index of the successor table
  CharSet setBytes;   // the bytes that lead there
  bool bSingleByte;   // exactly one byte leads there
};

// The successors of pTable among the tables of mapIndex, with the bytes
// that lead to each.
std::vector<Successor> successorsOf(const StateTable* pTable,
                                    const std::map<const StateTable*, size_t>& mapIndex) {
  std::vector<Successor> vecSuccessors;
  for (unsigned nByte = 1; nByte < 256; ++nByte) {
    const StateTable* pNext = pTable->entries[nByte];
    if (pNext->stop) continue;
    size_t nNext = mapIndex.at(pNext);
    auto itSuccessor = vecSuccessors.begin();
    while (itSuccessor != vecSuccessors.end() && itSuccessor->nTable != nNext) ++itSuccessor;
    if (itSuccessor == vecSuccessors.end()) {
      vecSuccessors.push_back(Successor{nNext, CharSet(), true});
      itSuccessor = vecSuccessors.end() - 1;
    } else {
      itSuccessor->bSingleByte = false;
    }
    itSuccessor->setBytes.set(nByte);
  }
  return vecSuccessors;
}

CharSet everyByte() { return CharSet().complemented(); }

// The successors of every table of vecTables that is not accepting; an
// accepting table's list stays empty (nothing below needs it).
std::vector<std::vector<Successor>> successorLists(const std::vector<const StateTable*>& vecTables) {
  std::map<const StateTable*, size_t> mapIndex;
  for (size_t i = 0; i < vecTables.size(); ++i) mapIndex[vecTables[i]] = i;
  std::vector<std::vector<Successor>> vecSuccessors(vecTables.size());
  for (size_t i = 0; i < vecTables.size(); ++i) {
    if (!vecTables[i]->accepting) vecSuccessors[i] = successorsOf(vecTables[i], mapIndex);
  }
  return vecSuccessors;
}

// Req(T) for every table of vecTables (in post-order), returned for the last.
CharSet requiredBytes(const std::vector<const StateTable*>& vecTables,
                      const std::vector<std::vector<Successor>>& vecSuccessors) {
  std::vector<CharSet> vecRequired(vecTables.size(), everyByte());
  for (size_t i = 0; i < vecTables.size(); ++i) {
    if (vecTables[i]->accepting) vecRequired[i] = CharSet();
  }
  for (bool bChanged = true; bChanged;) {
    bChanged = false;
    for (size_t i = 0; i < vecTables.size(); ++i) {
      if (vecTables[i]->accepting) continue;
      CharSet setRequired = everyByte();
      for (const Successor& successor : vecSuccessors[i]) {
        CharSet setThrough = vecRequired[successor.nTable];
        if (successor.bSingleByte) setThrough.uniteWith(successor.setBytes);
        setRequired.intersectWith(setThrough);
      }
      if (setRequired != vecRequired[i]) {
        vecRequired[i] = setRequired;
        bChanged = true;
      }
    }
  }
  return vecRequired.back();
}

// The most bytes a walk from the last table of vecTables (the start) can
// consume while every table it enters is neither a stop table nor
// accepting; -1 when a cycle of such tables makes it unbounded. Depth first
// with an explicit stack, since a chain of tables is as long as its pattern.
int longestFailingWalk(const std::vector<const StateTable*>& vecTables,
                       const std::vector<std::vector<Successor>>& vecSuccessors) {
  enum : int { kUnseen = -2, kOnStack = -3 };
  std::vector<int> vecLongest(vecTables.size(), kUnseen);
  struct Frame {
    size_t nTable;
    size_t nNext;  // the next successor to look at
  };
  std::vector<Frame> vecStack{Frame{vecTables.size() - 1, 0}};
  vecLongest.back() = kOnStack;
  while (!vecStack.empty()) {
    Frame& frame = vecStack.back();
    const std::vector<Successor>& vecNext = vecSuccessors[frame.nTable];
    if (frame.nNext == vecNext.size()) {
      int nLongest = 0;
      for (const Successor& successor : vecNext) {
        if (!vecTables[successor.nTable]->accepting) {
          nLongest = std::max(nLongest, vecLongest[successor.nTable] + 1);
        }
      }
      vecLongest[frame.nTable] = nLongest;
      vecStack.pop_back();
      continue;
    }
    size_t nNext = vecNext[frame.nNext++].nTable;
    if (vecTables[nNext]->accepting) continue;
    if (vecLongest[nNext] == kOnStack) return -1;
    if (vecLongest[nNext] == kUnseen) {
      vecLongest[nNext] = kOnStack;
      vecStack.push_back(Frame{nNext, 0});
    }
  }
  return vecLongest.back();
}

// The second bytes an attempt can go on with, for each first byte that
// leads into a table that is neither a stop table nor accepting; the
// other first bytes keep row 0.
void recordFollowers(const StateTable* pStart, TableSummary& summary) {
  for (unsigned nFirst = 1; nFirst < 256; ++nFirst) {
    const StateTable* pNext = pStart->entries[nFirst];
    if (pNext == deadTable || pNext->stop || pNext->accepting) continue;
    CharSet setFollowers;
    for (unsigned nByte = 0; nByte < 256; ++nByte) {
      if (pNext->entries[nByte] != deadTable) setFollowers.set(nByte);
    }
    summary.setFollowers(nFirst, setFollowers);
  }
}

// The sets of the chain the tables form, if they do, from their successor
// lists (vecTables in post-order, the start last): every table but the last
// is not accepting and leads on one set of bytes to a single next table
// (every other byte leads to deadTable, 0 to endTable); the last accepts
// and leads only to stop tables. A walk that meets a table twice is no
// chain.
bool chainOf(const std::vector<const StateTable*>& vecTables,
             const std::vector<std::vector<Successor>>& vecSuccessors, std::vector<CharSet>& vecSets) {
  size_t nTable = vecTables.size() - 1;
  while (!vecTables[nTable]->accepting) {
    if (vecSuccessors[nTable].size() != 1 || vecSets.size() == vecTables.size()) return false;
    vecSets.push_back(vecSuccessors[nTable].front().setBytes);
    nTable = vecSuccessors[nTable].front().nTable;
  }
  for (const StateTable* pEntry : vecTables[nTable]->entries) {
    if (!pEntry->stop) return false;
  }
  return !vecSets.empty();
}

}  // namespace

void TableSummary::setChain(const std::vector<CharSet>& vecSets) {
  bChain = true;
  for (uint8_t& nStep : chainStepOf) nStep = kNotInChain;
  for (size_t j = vecSets.size(); j >= 2; --j) {
    vecSets[j - 1].forEachMember([this, j](unsigned nByte) {
      chainStepOf[nByte] = static_cast<uint8_t>(j < kNotInChain ? j : kNotInChain);
    });
  }
}

void TableSummary::setFollowers(unsigned nFirst, const CharSet& setFollowers) {
  if (pairRows.empty()) pairRows.push_back(everyByte());
  size_t nRow = 0;
  while (nRow < pairRows.size() && !(pairRows[nRow] == setFollowers)) ++nRow;
  if (nRow == pairRows.size()) pairRows.push_back(setFollowers);
  pairRowOf[nFirst] = static_cast<uint8_t>(nRow);
  // The rule pays where it stops an attempt that a start byte would begin;
  // a run such as [0-9][0-9]... lets every start byte follow every other,
  // and testing the pairs then only adds work.
  bPairsRule = bPairsRule || !startBytes.isSubsetOf(setFollowers);
}

void TableSummary::prepareSkip(bool bStartAccepts) {
  if (pairRows.empty()) pairRows.push_back(everyByte());
  bEveryByteStarts = bStartAccepts;
  CharSet setStarts = startBytes;
  setStarts.clear(0);
  int nStarts = setStarts.count();
  nSkipByte = nStarts == 0 ? 0 : nStarts == 1 ? static_cast<int>(setStarts.lowestMember()) : -1;
  if (bStartAccepts) startBytes = everyByte();
}

// The followers that all start bytes share, where the pairs rule; every
// byte otherwise. Where the start bytes have followers of their own, as the
// first letters of a list of words do, the pairs are tested one hit at a
// time anyway, and a block test of their union was measured to cost more
// than it saved.
static CharSet sharedFollowers(const TableSummary& summary) {
  if (!summary.bPairsRule) return everyByte();
  CharSet setStarts = summary.startBytes;
  setStarts.clear(0);
  uint8_t nRow = summary.pairRowOf[setStarts.lowestMember()];
  bool bOneRow = true;
  setStarts.forEachMember(
      [&](unsigned nFirst) { bOneRow = bOneRow && summary.pairRowOf[nFirst] == nRow; });
  return bOneRow ? summary.pairRows[nRow] : everyByte();
}

// A single start byte is found by strchr, and when every byte can begin a
// match nothing is skipped: neither needs the finder.
void TableSummary::prepareStartFinder() {
  if (nSkipByte >= 0 || bEveryByteStarts) return;
  CharSet setFollowers = sharedFollowers(*this);
  if (setFollowers == everyByte()) {
    startFinder = ByteFinder(startBytes);
    return;
  }
  startFinder = ByteFinder(startBytes, setFollowers);
  bPairsInFinder = startFinder.followersExact();
}

TableSummary summariseTables(const StateTable* pStart, char eos) {
  TableSummary summary;
  for (unsigned nByte = 1; nByte < 256; ++nByte) {
    if (pStart->entries[nByte] != deadTable) summary.startBytes.set(nByte);
  }
  summary.prepareSkip(pStart->accepting);
  if (!pStart->accepting && eos == '\0') recordFollowers(pStart, summary);
  summary.prepareStartFinder();
  if (pStart->stop) return summary;

  std::vector<const StateTable*> vecTables = postOrder(pStart);
  for (const StateTable* pTable : vecTables) {
    if (loopsOnEveryByte(pTable)) {
      summary.loopingTable = pTable;
      break;
    }
  }
  if (!pStart->accepting) {
    std::vector<std::vector<Successor>> vecSuccessors = successorLists(vecTables);
    summary.nLongestFailingWalk = longestFailingWalk(vecTables, vecSuccessors);
    std::vector<CharSet> vecChain;
    vecChain.reserve(vecTables.size());
    if (chainOf(vecTables, vecSuccessors, vecChain)) summary.setChain(vecChain);
    summary.requiredBytes = requiredBytes(vecTables, vecSuccessors);
  }
  return summary;
}
