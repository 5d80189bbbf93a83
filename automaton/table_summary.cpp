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

struct Successor {
  size_t nTable;      // index of the successor table
  CharSet setBytes;   // the bytes that lead there
};

CharSet everyByte() { return CharSet().complemented(); }

CharSet requiredBytes(const std::vector<const StateTable*>& vecTables, size_t nStart) {
  std::map<const StateTable*, size_t> mapIndex;
  for (size_t i = 0; i < vecTables.size(); ++i) mapIndex[vecTables[i]] = i;
  std::vector<std::vector<Successor>> vecSuccessors(vecTables.size());
  std::vector<CharSet> vecRequired(vecTables.size(), everyByte());
  for (size_t i = 0; i < vecTables.size(); ++i) {
    if (vecTables[i]->accepting) {
      vecRequired[i] = CharSet();
      continue;
    }
    std::map<size_t, CharSet> mapBytes;
    for (unsigned nByte = 1; nByte < 256; ++nByte) {
      const StateTable* pNext = vecTables[i]->entries[nByte];
      if (!pNext->stop) mapBytes[mapIndex.at(pNext)].set(nByte);
    }
    for (const auto& entry : mapBytes) vecSuccessors[i].push_back(Successor{entry.first, entry.second});
  }
  for (bool bChanged = true; bChanged;) {
    bChanged = false;
    for (size_t i = 0; i < vecTables.size(); ++i) {
      if (vecTables[i]->accepting) continue;
      CharSet setRequired = everyByte();
      for (const Successor& successor : vecSuccessors[i]) {
        CharSet setThrough = vecRequired[successor.nTable];
        if (successor.setBytes.count() == 1) setThrough.uniteWith(successor.setBytes);
        setRequired.intersectWith(setThrough);
      }
      if (setRequired != vecRequired[i]) {
        vecRequired[i] = setRequired;
        bChanged = true;
      }
    }
  }
  return vecRequired[nStart];
}

}  // namespace

TableSummary summariseTables(const StateTable* pStart) {
  TableSummary summary;
  summary.skipByte = 0;
  for (unsigned nByte = 1; nByte < 256; ++nByte) {
    if (pStart->entries[nByte] == deadTable) continue;
    summary.startBytes.set(nByte);
    summary.skipByte = summary.skipByte == 0 ? static_cast<int>(nByte) : -1;
  }
  if (pStart->accepting) {
    for (unsigned nByte = 0; nByte < 256; ++nByte) summary.startBytes.set(nByte);
  }

  std::set<StateTable*> setAll;
  collectTables(const_cast<StateTable*>(pStart), setAll);
  std::vector<const StateTable*> vecTables{pStart};  // walks continue in these
  for (const StateTable* pTable : setAll) {
    if (pTable->stop || pTable == pStart) continue;
    vecTables.push_back(pTable);
    if (summary.loopingTable == nullptr && loopsOnEveryByte(pTable)) summary.loopingTable = pTable;
  }
  if (summary.loopingTable == nullptr && loopsOnEveryByte(pStart)) summary.loopingTable = pStart;
  if (!pStart->stop && !pStart->accepting) {
    CharSet setRequired = requiredBytes(vecTables, 0);
    for (unsigned nByte = 0; nByte < 256; ++nByte) {
      if (setRequired.test(nByte)) summary.requiredBytes.set(nByte);
    }
  }
  return summary;
}
