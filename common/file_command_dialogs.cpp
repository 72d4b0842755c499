/*
 * Shows a file command's dialog and judges the name it gives. `ShowFileDialog` puts the answer in
 * a `ChosenFileName`, and the program's variable keeps its value until `Lend` or `Keep`. The
 * cancel rule compares the name with a pattern, so it must be given the one the dialog was shown
 * with.
 */
#include "common/file_command_dialogs.h"

#include "common/name_prompts.h"

namespace qor8 {

void ChosenFileName::Lend() {
  // Saves the variable on the first call only: a second call would save the lent name, and the
  // destructor would put that back.
  if (!lent_) inForce_ = variable_;
  lent_ = true;
  variable_ = name_;
}

void ChosenFileName::Keep() {
  variable_ = name_;
  kept_ = true;
}

void ShowFileDialog(Step& step, Dialogs& dialogs, const FileDialogSpec& setup, ChosenFileName& chosen) {
  step([&] {
    const FileDialogResult result =
        dialogs.FileDialog(FileDialogRequest{setup.kind, setup.title, setup.filter, setup.pattern});
    chosen.name_ = result.fileName;
    chosen.cancelled_ = result.cancelled;
  });
}

bool IsPatternName(const std::string& name, const std::string& pattern) {
  // "/data/QorFileR.*" is cut to "QorFileR.*" and matches.
  const std::size_t slash = name.rfind('/');
  return (slash == std::string::npos ? name : name.substr(slash + 1)) == pattern;
}

bool IsCancelledName(const std::string& name, const std::string& pattern) {
  return name.empty() || IsPatternName(name, pattern);
}

bool ConfirmExeExtension(Dialogs& dialogs, const std::string& name) {
  if (!HasExeExtension(name)) return true;
  return dialogs.MessageBox(
             "You have chosen EXE as the file extension; do you want to continue to save this file?",
             {}, Buttons::YesNo, Icon::Critical) == Answer::Yes;
}

std::string ProfilePattern(char programLetter) {
  return std::string("QorFile") + programLetter + ".*";
}

std::string ProfileFilter(char programLetter) {
  const std::string pattern = ProfilePattern(programLetter);
  // Label and pattern alternate between bars; the program's own pattern comes first because the
  // first filter is the one selected.
  return "All Profiles (" + pattern + ")|" + pattern +
         "|All Profiles (*.prf)|*.prf|All Files (*.*)|*.*";
}

std::string ReportPattern(char programLetter) {
  return std::string("QorTest") + programLetter + ".*";
}

std::string OpenReportFilter(char programLetter) {
  const std::string pattern = ReportPattern(programLetter);
  return "All Reports (" + pattern + ")|" + pattern +
         "|All Reports (*.rpt)|*.rpt|All Files (*.*)|*.*";
}

}  // namespace qor8
