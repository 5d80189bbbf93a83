// The undo script in its two flavours.
//
// The batch flavour keeps the classic layout byte for byte: the echo line
// joins the two names with the byte 0xF2, which the console's OEM code page
// shows as a greater-or-equal sign, and every line ends in CR LF once the
// text-mode undo stream has translated its line feeds. The only change to a
// name is the doubling of "%", without which the interpreter would expand
// "%x%" inside a name as a variable; an ampersand or a blank is already
// harmless inside the double quotes.
//
// The shell flavour quotes each text once, in single quotes, because that is
// the only shell quoting in which no byte but the quote itself has a meaning:
// blanks, dollar signs, backslashes, double quotes and even newlines pass
// through unchanged. It uses printf rather than echo since echo may expand
// backslashes, and "mv -i --" so that a name beginning with "-" is never an
// option and an entry that has since reappeared is not overwritten silently.
#include "tool/undo_script.h"

namespace {

void writeBatchScript(std::ostream& out, const std::list<UndoRecord>& records) {
  const char kLineEnd = '\n';
  out << "@echo off" << kLineEnd;
  for (const UndoRecord& record : records) {
    out << "echo \"" << escapeForBatch(record.newName) << "\x22\x20\xF2\x20\x22"
        << escapeForBatch(record.oldName) << "\"" << kLineEnd;
    out << "move \"" << escapeForBatch(record.newPath) << "\" \""
        << escapeForBatch(record.oldPath) << "\"" << kLineEnd;
  }
  out << "pause" << kLineEnd;
}

void writeShellScript(std::ostream& out, const std::list<UndoRecord>& records) {
  out << "#!/bin/sh\n";
  for (const UndoRecord& record : records) {
    std::string strShown = "\"" + record.newName + "\" -> \"" + record.oldName + "\"";
    out << "printf '%s\\n' " << quoteForShell(strShown) << "\n";
    out << "mv -i -- " << quoteForShell(record.newPath) << " " << quoteForShell(record.oldPath)
        << "\n";
  }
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
  std::string strQuoted = "'";
  for (char ch : strText) {
    if (ch == '\'') {
      strQuoted += "'\\''";
    } else {
      strQuoted.push_back(ch);
    }
  }
  strQuoted.push_back('\'');
  return strQuoted;
}

bool writeUndoScript(std::ostream& undoStream, const std::list<UndoRecord>& records,
                     platform::UndoFlavor flavor) {
  if (flavor == platform::UndoFlavor::kBatch) {
    writeBatchScript(undoStream, records);
  } else {
    writeShellScript(undoStream, records);
  }
  // A full disk shows only when the buffer goes out, so the flush is part of
  // the answer.
  undoStream.flush();
  return static_cast<bool>(undoStream);
}
