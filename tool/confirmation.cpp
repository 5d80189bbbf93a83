// The yes/no questions and the options display.
//
// askYesNo keeps asking until it gets Y or N, but it never waits for a key
// that cannot come: when the platform reports that there is no console, or
// that its input has ended, the answer is N. Without that a run with no
// terminal would hang on its first question, or repeat the prompt forever.
//
// An interrupt is answered N as well, whether it comes as the Ctrl-C key or
// ends the key read from outside: N is the answer that changes nothing, and
// the flag the interrupt raised tells the rest of the run to stop.
#include "tool/confirmation.h"

#include <iostream>

#include "tool/ascii_case.h"
#include "tool/console.h"
#include "tool/options.h"
#include "tool/platform.h"

namespace {

void writeValueLine(std::ostream& out, const char* pLabel, const std::string& strValue) {
  out << "- " << pLabel << ": \"" << shown(strValue) << "\"" << '\n';
}

}  // namespace

bool askYesNoFrom(KeyReader readKey, const char* pPrompt) {
  for (;;) {
    if (pPrompt != nullptr) std::cerr << pPrompt;
    int nKey = readKey();
    if (nKey == platform::kExtendedKeyLead) nKey = readKey();
    std::cerr << '\n';
    if (nKey == platform::kCtrlCKey) platform::requestInterrupt();
    if (nKey == platform::kNoKey || platform::interruptRequested()) return false;
    nKey = toLowerAscii(nKey);
    if (nKey == 'y') return true;
    if (nKey == 'n') return false;
  }
}

bool askYesNo(const char* pPrompt) { return askYesNoFrom(platform::readKeyWithEcho, pPrompt); }

bool confirmOptions(std::ostream& out) {
  out << '\n' << "Selected options: " << '\n';
  out << (options.recurse ? "- Recurse sub-folders" : "- Do not recurse sub-folders") << '\n';
  if (options.noPrompt) out << "- Suppress prompting for confirmation" << '\n';
  if (options.renameFiles) out << "- Rename files" << '\n';
  if (options.renameFolders) out << "- Rename folders" << '\n';
  if (options.allowSystem) out << "- Allow recursion into system folders" << '\n';
  if (options.pauseWhenDone) out << "- Pause when finished" << '\n';
  if (options.exactNames) out << "- Rules name whole names exactly" << '\n';
  if (options.wholeNames) out << "- Patterns must match whole names" << '\n';
  if (options.listOnly) out << "- List the changes only, rename nothing" << '\n';
  // The labels are padded to twenty characters so that the colons line up.
  writeValueLine(out, "Script file         ", options.scriptPath);
  writeValueLine(out, "Start folder        ", options.baseFolder);
  writeValueLine(out, "Undo file           ", options.undoPath);
  writeValueLine(out, "Regular Expression  ", options.expression);
  writeValueLine(out, "Target Name         ", options.targetName);
  out << '\n';
  if (options.noPrompt) return true;
  return askYesNo("Proceed (y/n)?");
}
