// The undo file kept current on the disk while the walk renames.
//
// The undo script runs newest rename first, so it cannot grow by appending:
// each checkpoint writes the whole script anew and puts it in the undo
// file's place in one step (platform::ReplaceableFile). A process that is
// killed, or a machine that loses power, then leaves an undo file that is
// complete for every rename before the last checkpoint. A checkpoint comes
// a second after the last one, or once 4 096 renames wait, whichever is
// first; but never sooner after the last one than forty times as long as
// that took, so that a run of millions of renames spends no more than about
// a fortieth of its time on them. A run with questions writes one after
// every rename, since the next thing it does may be to wait for a person.
// The end of the walk writes the final script the same way, on the disk
// before the summary claims the renames.
//
// Where the undo file cannot be replaced whole (a device such as /dev/null,
// a link, a file with several names), and in a run that renames nothing, the
// undo stream keeps its single write at the end, and the file is flushed.
#ifndef MORVANE_TOOL_UNDO_JOURNAL_H_
#define MORVANE_TOOL_UNDO_JOURNAL_H_

#include <fstream>
#include <string>

#include "tool/undo_script.h"

// Takes over the undo file at strPath, which undoStream holds open and
// truncated, and keeps it current when it can be replaced whole; the stream
// is closed when the first checkpoint takes its place. bEveryRename: a
// checkpoint after every rename, for a run that asks its questions.
void startUndoJournal(std::ofstream& undoStream, const std::string& strPath, bool bEveryRename);

// recordUndo's hook: keeps the record's lines, and writes a checkpoint when
// one is due.
void journalUndoRecord(const UndoRecord& record);

// True while records wait for a checkpoint.
extern bool bUndoJournalBehind;
void checkUndoJournalClock();

// The walk's hook, asked for every entry it offers: a walk can go on for a
// long time without renaming anything, and the renames before it must not
// wait for the next one to reach the disk. Inline, since it is asked so often.
inline void keepUndoJournalCurrent() {
  if (bUndoJournalBehind) checkUndoJournalClock();
}

// Writes the undo script for every rename of the run to the undo file,
// flushes it to the disk and closes the undo stream. False when that
// failed; asked again, gives the same answer without writing anything, and
// true when no undo file was asked for.
bool finishUndoFile();

#endif  // MORVANE_TOOL_UNDO_JOURNAL_H_
