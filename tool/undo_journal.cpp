// The undo journal: the records' lines kept newest first, the clock that
// decides when a checkpoint is due, and the final write of the undo file.
//
// A checkpoint writes bytes, not records: each record's lines are made once,
// when the rename is recorded, and put in front of the lines before them, so
// the whole script is always its first line, one run of bytes and its last
// line. The lines are the very ones writeUndoScript would write, which keeps
// the final undo file byte for byte what it was when it was written only at
// the end.
#include "tool/undo_journal.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>

#include "tool/platform.h"

bool bUndoJournalBehind = false;

namespace {

using Clock = std::chrono::steady_clock;

// A checkpoint is due a second after the last one ended, or ten times as
// long after it as it took, whichever is later: a script of a million
// records takes a while to write, and the renames must still have most of
// the time.
constexpr std::chrono::seconds kCheckpointInterval(1);
constexpr int kIntervalPerCheckpointTime = 10;

// While records wait, the clock is read once per this many entries offered.
constexpr int kEntriesPerClockReading = 32;

// Text that grows at its front, into room kept free there.
class FrontGrowingText {
 public:
  void prepend(const std::string& strPiece) {
    if (strPiece.size() > nStart_) grow(strPiece.size());
    nStart_ -= strPiece.size();
    std::copy(strPiece.begin(), strPiece.end(), strStore_.begin() + nStart_);
  }
  const char* data() const { return strStore_.data() + nStart_; }
  size_t size() const { return strStore_.size() - nStart_; }

 private:
  // At least doubles the room, so that n records cost O(n) copied bytes.
  void grow(size_t nPiece) {
    size_t nUsed = size();
    size_t nRoom = std::max(nUsed + 2 * nPiece, size_t{4096});
    std::string strGrown(nRoom, '\0');
    strGrown.append(data(), nUsed);
    strStore_.swap(strGrown);
    nStart_ = nRoom;
  }

  std::string strStore_;  // the text is its part from nStart_ on
  size_t nStart_ = 0;
};

struct Journal {
  std::string strPath;               // empty: no undo file was asked for
  std::ofstream* pStream = nullptr;  // open until the first checkpoint or the end
  std::unique_ptr<platform::ReplaceableFile> pFile;  // null: the stream writes it
  FrontGrowingText lines;
  std::string strRecordLines;  // one record's, reused
  bool bEveryRename = false;
  Clock::time_point due;
  int nEntriesUnread = 0;
  bool bFinished = false;
  bool bWritten = true;
};

Journal journal;

void writeText(platform::ReplaceableFile& file, const char* pText) {
  file.write(pText, std::strlen(pText));
}

// The whole script in the undo file's place. The undo stream is closed
// first: a file held open cannot be replaced on every platform.
bool writeCheckpoint() {
  Clock::time_point start = Clock::now();
  if (journal.pStream != nullptr) {
    journal.pStream->close();
    journal.pStream = nullptr;
  }
  platform::ReplaceableFile& file = *journal.pFile;
  bool bWritten = false;
  if (file.begin()) {
    writeText(file, undoScriptStart(platform::kUndoFlavor));
    file.write(journal.lines.data(), journal.lines.size());
    writeText(file, undoScriptEnd(platform::kUndoFlavor));
    bWritten = file.commit();
  }
  Clock::time_point end = Clock::now();
  journal.due = end + std::max<Clock::duration>(kCheckpointInterval,
                                                (end - start) * kIntervalPerCheckpointTime);
  if (bWritten) bUndoJournalBehind = false;
  return bWritten;
}

}  // namespace

void startUndoJournal(std::ofstream& undoStream, const std::string& strPath, bool bEveryRename) {
  journal.strPath = strPath;
  journal.pStream = &undoStream;
  journal.bEveryRename = bEveryRename;
  journal.due = Clock::now() + kCheckpointInterval;
  auto pFile = std::make_unique<platform::ReplaceableFile>(strPath);
  if (pFile->isReplaceable()) journal.pFile = std::move(pFile);
}

void journalUndoRecord(const UndoRecord& record) {
  if (!journal.pFile || journal.bFinished) return;
  journal.strRecordLines.clear();
  appendUndoLines(journal.strRecordLines, record, platform::kUndoFlavor);
  if (journal.strRecordLines.empty()) return;
  journal.lines.prepend(journal.strRecordLines);
  bUndoJournalBehind = true;
  if (journal.bEveryRename || Clock::now() >= journal.due) writeCheckpoint();
}

void checkUndoJournalClock() {
  if (++journal.nEntriesUnread < kEntriesPerClockReading) return;
  journal.nEntriesUnread = 0;
  if (Clock::now() >= journal.due) writeCheckpoint();
}

// Once a checkpoint has taken the undo stream's place, or lines wait, the
// final script goes the same way (unless the last checkpoint already holds
// every line); otherwise the stream, still open on the empty file, writes it
// where it is.
bool finishUndoFile() {
  if (journal.strPath.empty() || journal.bFinished) return journal.bWritten;
  journal.bFinished = true;
  if (journal.pFile && (journal.pStream == nullptr || journal.lines.size() > 0)) {
    journal.bWritten = !bUndoJournalBehind || writeCheckpoint();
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
