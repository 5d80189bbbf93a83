// The undo script: a file the user runs to move every renamed entry back.
//
// Two flavours exist. The batch flavour is for the Windows command
// interpreter: "@echo off", an echo and a "move /-Y" line per rename, and
// "pause" so that the window stays open to show the result, with the names
// in the code page the interpreter reads it in. The shell flavour is for POSIX
// "sh FILE": an informative printf and an "mv -i" per rename, with every
// name quoted so that any byte a POSIX name may hold comes back unchanged.
// The records are written in the order given, which the renamer keeps
// newest first, so a folder renamed after its contents is moved back before
// the moves that name it by its old name; a record whose new path is its
// old path has nothing to move back and gets no lines.
//
// The flavour is a parameter, not a build-time choice, so both can be
// checked byte for byte on either platform; the program passes the
// platform's own flavour. The batch flavour's code page conversion is the
// platform's own (the identity on POSIX).
#ifndef MORVANE_TOOL_UNDO_SCRIPT_H_
#define MORVANE_TOOL_UNDO_SCRIPT_H_

#include <list>
#include <ostream>
#include <string>

#include "tool/platform.h"

// One rename done: where the entry is now and where it was.
struct UndoRecord {
  std::string newPath;
  std::string newName;
  std::string oldPath;
  std::string oldName;
};

// Every rename of this run, newest first.
extern std::list<UndoRecord> undoRecords;

// Puts a record at the front of undoRecords and hands it to the undo
// journal (undo_journal.h), which keeps the undo file on the disk current.
// Takes the paths by value so that a caller done with them can move them in.
void recordUndo(std::string newPath, const std::string& newName, std::string oldPath,
                const std::string& oldName);

// Writes the undo script for undoRecords in the platform's flavour; false
// when the stream failed.
bool writeUndoScript(std::ostream& undoStream);

// Writes the whole script for records to undoStream (skipping those whose
// new path equals their old path), ending each line with a line feed; the
// undo file is a text-mode stream, which on Windows turns it into the CR LF
// the command interpreter expects. Returns false when the
// stream failed, including on the final flush.
bool writeUndoScript(std::ostream& undoStream, const std::list<UndoRecord>& records,
                     platform::UndoFlavor flavor);

// The pieces of the script, as writeUndoScript puts them together: the
// first line, one record's lines (none for a record whose new path is its
// old path), appended to strOut, and the last line, if any. Lines end in a
// line feed.
const char* undoScriptStart(platform::UndoFlavor flavor);
void appendUndoLines(std::string& strOut, const UndoRecord& record, platform::UndoFlavor flavor);
const char* undoScriptEnd(platform::UndoFlavor flavor);

// The batch interpreter expands %NAME% even in a quoted argument; "%%"
// stands for one percent sign in a batch file.
std::string escapeForBatch(const std::string& strText);

// The text inside single quotes, each single quote written as '\'' : the
// one quoting of the POSIX shell in which no other byte is special.
std::string quoteForShell(const std::string& strText);

#endif  // MORVANE_TOOL_UNDO_SCRIPT_H_
