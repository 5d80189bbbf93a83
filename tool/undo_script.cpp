// The undo script in its two flavours.
//
// The batch flavour keeps the classic layout byte for byte: the echo line
// joins the two names with the byte 0xF2, which the console's OEM code page
// shows as a greater-or-equal sign, and every line ends in CR LF once the
// undo file, written as text, has translated its line feeds. The move line
// carries /-Y: inside a batch file a plain move overwrites an entry that has
// taken the old name since the run, while /-Y asks first, as "mv -i" does
// in the shell flavour. The interpreter reads the whole file in that OEM
// code page, so every name and path is first converted there from the ANSI
// code page the tool holds it in; then "%" is doubled, without which the
// interpreter would expand "%x%" inside a name as a variable (the percent
// sign is ASCII in both code pages, and doubling the converted text doubles
// exactly the signs the interpreter will see). An ampersand or a blank is
// already harmless inside the double quotes.
//
// The shell flavour quotes each text once, in single quotes, because that is
// the only shell quoting in which no byte but the quote itself has a meaning:
// blanks, dollar signs, backslashes, double quotes and even newlines pass
// through unchanged. It uses printf rather than echo since echo may expand
// backslashes, and "mv -i --" so that a name beginning with "-" is never an
// option and an entry that has since reappeared is not overwritten silently.
//
// Neither flavour writes lines for a rename of an entry onto its own path (a
// rule whose new name is the entry's name): there is nothing to move back,
// and a move of a path onto itself fails in both interpreters, which would
// end an otherwise clean undo with an error.
#include "tool/undo_script.h"

#include <utility>

#include "tool/undo_journal.h"

std::list<UndoRecord> undoRecords;

namespace {

bool movesNothing(const UndoRecord& record) { return record.newPath == record.oldPath; }

// A name or path as the batch interpreter must read it. A text with a
// character that the OEM code page lacks keeps its ANSI bytes: the
// interpreter then reads another name, which in all likelihood does not
// exist, so that record's move fails with a message the user sees, and the
// other records are still moved back. Any replacement character would be
// worse: "?" is a wildcard that could move some other entry, and a
// look-alike letter names a plausible entry of its own.
std::string batchText(const std::string& strAnsi) {
  return escapeForBatch(platform::toBatchText(strAnsi, nullptr));
}

void appendBatchLines(std::string& strOut, const UndoRecord& record) {
  strOut.append("echo \"").append(batchText(record.newName)).append("\x22\x20\xF2\x20\x22");
  strOut.append(batchText(record.oldName)).append("\"\n");
  strOut.append("move /-Y \"").append(batchText(record.newPath)).append("\" \"");
  strOut.append(batchText(record.oldPath)).append("\"\n");
}

void appendQuotedForShell(std::string& strOut, const std::string& strText) {
  strOut.push_back('\'');
  for (char ch : strText) {
    if (ch == '\'') {
      strOut += "'\\''";
    } else {
      strOut.push_back(ch);
    }
  }
  strOut.push_back('\'');
}

void appendShellLines(std::string& strOut, const UndoRecord& record) {
  strOut.append("printf '%s\\n' ");
  appendQuotedForShell(strOut, "\"" + record.newName + "\" -> \"" + record.oldName + "\"");
  strOut.append("\nmv -i -- ");
  appendQuotedForShell(strOut, record.newPath);
  strOut.push_back(' ');
  appendQuotedForShell(strOut, record.oldPath);
  strOut.push_back('\n');
}

}  // namespace

std::string escapeForBatch(const std::string& strText) {
  std::string strEscaped;
  strEscaped.reserve(strText.size());
  for (char ch : strText) {
    if (ch == '%') strEscaped.push_back('%');
    strEscaped.push_back(ch);
  }
  return strEscaped;
}

std::string quoteForShell(const std::string& strText) {
  std::string strQuoted;
  appendQuotedForShell(strQuoted, strText);
  return strQuoted;
}

const char* undoScriptStart(platform::UndoFlavor flavor) {
  return flavor == platform::UndoFlavor::kBatch ? "@echo off\n" : "#!/bin/sh\n";
}

const char* undoScriptEnd(platform::UndoFlavor flavor) {
  return flavor == platform::UndoFlavor::kBatch ? "pause\n" : "";
}

void appendUndoLines(std::string& strOut, const UndoRecord& record, platform::UndoFlavor flavor) {
  if (movesNothing(record)) return;
  if (flavor == platform::UndoFlavor::kBatch) {
    appendBatchLines(strOut, record);
  } else {
    appendShellLines(strOut, record);
  }
}

// Each record's lines are built in one buffer and written at once: a
// mapping script renames tens of thousands of entries, and a stream
// insertion per piece would cost more than the rest of writing them.
bool writeUndoScript(std::ostream& undoStream, const std::list<UndoRecord>& records,
                     platform::UndoFlavor flavor) {
  undoStream << undoScriptStart(flavor);
  std::string strLines;
  for (const UndoRecord& record : records) {
    strLines.clear();
    appendUndoLines(strLines, record, flavor);
    undoStream.write(strLines.data(), static_cast<std::streamsize>(strLines.size()));
  }
  undoStream << undoScriptEnd(flavor);
  // A full disk shows only when the buffer goes out, so the flush is part of
  // the answer.
  undoStream.flush();
  return static_cast<bool>(undoStream);
}

void recordUndo(std::string newPath, const std::string& newName, std::string oldPath,
                const std::string& oldName) {
  undoRecords.push_front(UndoRecord{std::move(newPath), newName, std::move(oldPath), oldName});
  journalUndoRecord(undoRecords.front());
}

bool writeUndoScript(std::ostream& undoStream) {
  return writeUndoScript(undoStream, undoRecords, platform::kUndoFlavor);
}
