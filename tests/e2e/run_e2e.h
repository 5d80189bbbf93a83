// Helpers shared by the end-to-end tests of the renaming run.
//
// The run's output names paths the way the program forms them (relative to
// the folder it was started in, with the program's own separator), and its
// undo script has to be run by the platform's own interpreter: sh natively,
// the Windows command interpreter under the same launcher as the program.
#ifndef MORVANE_TESTS_E2E_RUN_E2E_H_
#define MORVANE_TESTS_E2E_RUN_E2E_H_

#include <cstdlib>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_harness.h"

namespace run_e2e {

inline std::string sep() { return std::string(1, e2e::targetPlatform().separator); }

// A path below the start folder "." as the program prints it; strRelative
// uses "/" between levels.
inline std::string shownPath(const std::string& strRelative) {
  std::string strPath = "." + sep() + strRelative;
  for (char& ch : strPath) {
    if (ch == '/') ch = e2e::targetPlatform().separator;
  }
  return strPath;
}

// A name the platform's interpreter accepts for the undo script.
inline std::string undoScriptName() {
  return e2e::targetPlatform().bWindows ? "undo.bat" : "undo.sh";
}

// The move lines of an undo script, one per rename it undoes.
inline size_t undoMoves(const std::string& strScript) {
  return e2e::countOf(strScript, e2e::targetPlatform().bWindows ? "\nmove /-Y \"" : "\nmv -i -- ");
}

// The per-change text: it starts a line and leaves it open.
inline std::string changeLine(const std::string& strOld, const std::string& strNew) {
  return "\n\"" + strOld + "\" ==> \"" + strNew + "\"";
}

// The entries of a TempTree::read() whose path begins with strPrefix.
inline std::map<std::string, std::string> entriesUnder(
    const std::map<std::string, std::string>& mapTree, const std::string& strPrefix) {
  std::map<std::string, std::string> mapPart;
  for (const auto& entry : mapTree) {
    if (entry.first.compare(0, strPrefix.size(), strPrefix) == 0) mapPart.insert(entry);
  }
  return mapPart;
}

// Runs strCommand through the platform's launcher (nothing natively, the
// runner words such as "wine" otherwise) in strWorkDir, with no input and
// a time limit, its input from the host file strInputPath; its output goes
// to the host file strLogPath. Returns the exit status of the shell, whose
// code is 124 when the time limit ended it.
inline int runInTree(const std::string& strWorkDir, const std::string& strCommand,
                     const std::string& strLogPath, const std::string& strInputPath = "/dev/null") {
  std::string strLaunch;
  const auto& vecLaunch = e2e::targetPlatform().vecLaunch;
  for (size_t nWord = 0; nWord + 1 < vecLaunch.size(); ++nWord) strLaunch += vecLaunch[nWord] + " ";
  std::string strShell = "cd '" + strWorkDir + "' && WINEDEBUG=-all timeout 120 " + strLaunch +
                         strCommand + " <'" + strInputPath + "' >'" + strLogPath + "' 2>&1";
  return std::system(strShell.c_str());
}

// Runs the undo script strScript (a name in strWorkDir) with the platform's
// interpreter, from strWorkDir, as a user would.
inline int runUndoScript(const std::string& strWorkDir, const std::string& strScript,
                         const std::string& strLogPath,
                         const std::string& strInputPath = "/dev/null") {
  std::string strInterpreter = e2e::targetPlatform().bWindows ? "cmd /c " : "sh ";
  return runInTree(strWorkDir, strInterpreter + strScript, strLogPath, strInputPath);
}

// Runs the undo script from the tree's root and expects the entries under
// work/ to be mapBefore again.
inline void expectUndoRestores(const e2e::TempTree& tree,
                               const std::map<std::string, std::string>& mapBefore) {
  e2e::TempTree logs;
  std::string strLog = logs.hostPath("undo.log");
  EXPECT_EQ(0, runUndoScript(tree.root(), undoScriptName(), strLog)) << e2e::readWholeFile(strLog);
  EXPECT_EQ(mapBefore, entriesUnder(tree.read(), "work/")) << e2e::readWholeFile(strLog);
}

}  // namespace run_e2e

#endif  // MORVANE_TESTS_E2E_RUN_E2E_H_
