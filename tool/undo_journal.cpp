// The undo journal: the records' lines kept newest first, the clock that
// decides when a checkpoint is due, and the final write of the undo file.
//
// A checkpoint writes bytes, not records: from the first checkpoint on,
// each record's lines are made once, when the rename is recorded, and put in
// front of the lines before them, so the whole script is always its first
// line, one run of bytes and its last line. The lines are the very ones
// writeUndoScript would write, which keeps the final undo file byte for
// byte what it was when it was written only at the end.
#include "tool/undo_journal.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>

#include "tool/front_growing_text.h"
#include "tool/platform.h"

bool bUndoJournalBehind = false;

namespace {

using Clock = std::chrono::steady_clock;

// A checkpoint is due a second after the last one ended, or as soon as
// this many renames wait; but never sooner after it than forty times as
// long as it took, so that however long the script grows, writing it takes
// at most about a fortieth of the run's time.
constexpr std::chrono::seconds kCheckpointInterval(1);
constexpr int kRenamesPerCheckpoint = 4096;
constexpr int kPauseAfterCheckpoint = 40;

// While records wait, the clock is read once per this many entries offered.
constexpr int kEntriesPerClockReading = 32;

// The records' lines go out in blocks of this size when they are not kept.
constexpr size_t kWriteBlock = 0x10000;

struct Journal {
  std::string strPath;               // empty: no undo file was asked for
  std::ofstream* pStream = nullptr;  // open until the first checkpoint or the end
  std::unique_ptr<platform::ReplaceableFile> pFile;  // null: the stream writes it
  // The lines of every record in undoRecords, newest first, kept from the
  // first checkpoint on: a run that ends before one never pays for keeping
  // them, and its final write makes them on the way to the file.
  FrontGrowingText lines;
  bool bKeepsLines = false;
  std::string strRecordLines;  // one record's, or a block of them
  bool bEveryRename = false;
  Clock::time_point due;       // by the clock
  Clock::time_point earliest;  // by the number of renames waiting
  int nRenamesWaiting = 0;
  int nEntriesUnread = 0;
  bool bFinished = false;
  bool bWritten = true;
};

Journal journal;

void writeText(platform::ReplaceableFile& file, const char* pText) {
  file.write(pText, std::strlen(pText));
}

void keepLinesOf(const UndoRecord& record) {
  journal.strRecordLines.clear();
  appendUndoLines(journal.strRecordLines, record, platform::kUndoFlavor);
  journal.lines.prepend(journal.strRecordLines);
}

void writeRecordLines(platform::ReplaceableFile& file) {
  if (journal.bKeepsLines) {
    journal.lines.forEachRun(
        [&file](const char* pText, size_t nLength) { file.write(pText, nLength); });
    return;
  }
  std::string& strBlock = journal.strRecordLines;
  strBlock.clear();
  for (const UndoRecord& record : undoRecords) {
    appendUndoLines(strBlock, record, platform::kUndoFlavor);
    if (strBlock.size() < kWriteBlock) continue;
    file.write(strBlock.data(), strBlock.size());
    strBlock.clear();
  }
  file.write(strBlock.data(), strBlock.size());
}

// The whole script in the undo file's place. The undo stream is closed
// first: a file held open cannot be replaced on every platform. Every
// checkpoint but the final write keeps the lines for the next one.
bool writeCheckpoint(bool bFinal) {
  Clock::time_point start = Clock::now();
  if (journal.pStream != nullptr) {
    journal.pStream->close();
    journal.pStream = nullptr;
  }
  if (!bFinal && !journal.bKeepsLines) {
    for (auto itRecord = undoRecords.rbegin(); itRecord != undoRecords.rend(); ++itRecord) {
      keepLinesOf(*itRecord);
    }
    journal.bKeepsLines = true;
  }
  platform::ReplaceableFile& file = *journal.pFile;
  bool bWritten = false;
  if (file.begin()) {
    writeText(file, undoScriptStart(platform::kUndoFlavor));
    writeRecordLines(file);
    writeText(file, undoScriptEnd(platform::kUndoFlavor));
    bWritten = file.commit();
  }
  Clock::time_point end = Clock::now();
  journal.earliest = end + (end - start) * kPauseAfterCheckpoint;
  journal.due = std::max<Clock::time_point>(end + kCheckpointInterval, journal.earliest);
  if (bWritten) {
    bUndoJournalBehind = false;
    journal.nRenamesWaiting = 0;
  }
  return bWritten;
}

}  // namespace

void startUndoJournal(std::ofstream& undoStream, const std::string& strPath, bool bEveryRename) {
  journal.strPath = strPath;
  journal.pStream = &undoStream;
  journal.bEveryRename = bEveryRename;
  journal.earliest = Clock::now();
  journal.due = journal.earliest + kCheckpointInterval;
  auto pFile = std::make_unique<platform::ReplaceableFile>(strPath);
  if (pFile->isReplaceable()) journal.pFile = std::move(pFile);
}

// The record is already at the front of undoRecords.
void journalUndoRecord(const UndoRecord& record) {
  if (!journal.pFile || journal.bFinished) return;
  if (journal.bKeepsLines) keepLinesOf(record);
  bUndoJournalBehind = true;
  Clock::time_point now = Clock::now();
  if (journal.bEveryRename || now >= journal.due ||
      (++journal.nRenamesWaiting >= kRenamesPerCheckpoint && now >= journal.earliest)) {
    writeCheckpoint(false);
  }
}

void checkUndoJournalClock() {
  if (++journal.nEntriesUnread < kEntriesPerClockReading) return;
  journal.nEntriesUnread = 0;
  if (Clock::now() >= journal.due) writeCheckpoint(false);
}

// Once a checkpoint has taken the undo stream's place, or records wait,
// the final script goes the same way (unless the last checkpoint already
// holds every record); otherwise the stream, still open on the empty file,
// writes it where it is.
bool finishUndoFile() {
  if (journal.strPath.empty() || journal.bFinished) return journal.bWritten;
  journal.bFinished = true;
  if (journal.pFile && (journal.pStream == nullptr || bUndoJournalBehind)) {
    journal.bWritten = !bUndoJournalBehind || writeCheckpoint(true);
  } else {
    std::ofstream& undoStream = *journal.pStream;
    journal.bWritten = writeUndoScript(undoStream);
    undoStream.close();
    journal.bWritten =
        journal.bWritten && !undoStream.fail() && platform::flushToDisk(journal.strPath);
  }
  journal.pStream = nullptr;
  journal.pFile.reset();
  bUndoJournalBehind = false;
  return journal.bWritten;
}
