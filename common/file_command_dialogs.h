#pragma once
// The file dialogs of the File menu commands that the three controllers share: the dialog
// set-up (title, filter list with the first filter selected, the program's pattern in the name
// box), the cancel rule and the question asked before a file with an EXE extension is saved.

#include <string>

#include "common/dialogs.h"
#include "common/step_runner.h"

namespace qor8 {

struct FileDialogSpec {
  FileDialogKind kind = FileDialogKind::Open;
  std::string title;
  std::string filter;
  std::string pattern;  // put in the name box, e.g. "QorFileR.*"
};

// Shows the dialog as a guarded statement of `step` and stores the chosen name in `target` at
// once (a cancelled dialog hands back the pattern). `cancelled`, when given, tells whether the
// operator cancelled the dialog.
void ShowFileDialog(Step& step, Dialogs& dialogs, const FileDialogSpec& setup, std::string& target,
                    bool* cancelled = nullptr);

// True when the file `name` names is `pattern` itself, in whatever folder: the name box was
// left unchanged (the dialog hands back a full path, a cancelled one the pattern alone).
bool IsPatternName(const std::string& name, const std::string& pattern);

// The cancel rule: an empty name or the unchanged pattern means the dialog was cancelled.
bool IsCancelledName(const std::string& name, const std::string& pattern);

// "You have chosen EXE as the file extension; ..." (Yes/No, stop icon) when the name ends in
// EXE in any case; true when the command may go on (no such extension, or Yes).
bool ConfirmExeExtension(Dialogs& dialogs, const std::string& name);

// Profile patterns and filters by the program's file letter (R, C, S).
std::string ProfilePattern(char programLetter);
std::string ProfileFilter(char programLetter);
// Report picture patterns and the Open Report filter list.
std::string ReportPattern(char programLetter);
std::string OpenReportFilter(char programLetter);

}  // namespace qor8
