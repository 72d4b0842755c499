#pragma once
// The file dialogs of the File menu commands that the three controllers share: the dialog
// set-up (title, filter list with the first filter selected, the program's pattern in the name
// box), the name chosen there held apart until the command goes on with it, the cancel rule and
// the question asked before a file with an EXE extension is saved.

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

// The name a file command's dialog chose, held apart from the program's name variable (which the
// status panel shows, the export writes and the end of a test may use) until the command goes
// on with it. Unless the command keeps it, the variable ends the command with the name in force:
// a cancelled dialog, a name the cancel rule or a question refuses, a file not loaded or not
// written change nothing.
class ChosenFileName {
 public:
  explicit ChosenFileName(std::string& variable) : variable_(variable) {}
  ~ChosenFileName() {
    if (lent_ && !kept_) variable_ = inForce_;
  }
  ChosenFileName(const ChosenFileName&) = delete;
  ChosenFileName& operator=(const ChosenFileName&) = delete;

  // What the dialog left: after a cancel, the name it was given (the pattern).
  const std::string& name() const { return name_; }
  bool cancelled() const { return cancelled_; }

  // Puts the name in the variable for a writer that reads it there; given back unless kept.
  void Lend();
  // The command went on with the name: the variable keeps it.
  void Keep();

 private:
  friend void ShowFileDialog(Step&, Dialogs&, const FileDialogSpec&, ChosenFileName&);
  std::string& variable_;
  std::string inForce_;
  std::string name_;
  bool cancelled_ = false;
  bool lent_ = false;
  bool kept_ = false;
};

// Shows the dialog as a guarded statement of `step`; its name and whether it was cancelled go to
// `chosen`, not yet to the program's variable.
void ShowFileDialog(Step& step, Dialogs& dialogs, const FileDialogSpec& setup, ChosenFileName& chosen);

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
