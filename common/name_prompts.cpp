#include "common/name_prompts.h"

#include <cctype>

#include "common/file_command_dialogs.h"
#include "common/seq_file.h"

namespace qor8 {
namespace {

// A Yes/No question with the stop icon; true for Yes.
bool Confirmed(Dialogs& dialogs, const std::string& question) {
  return dialogs.MessageBox(question, {}, Buttons::YesNo, Icon::Critical) == Answer::Yes;
}

}  // namespace

NamePrompt AutoSaveReportPrompt(char programLetter) {
  return {" Qor-8 Auto-Save Report", OpenReportFilter(programLetter), ReportPattern(programLetter)};
}

NamePrompt AutoExportDataPrompt(char programLetter) {
  const std::string pattern = std::string("QorData") + programLetter + ".*";
  return {" Qor-8 Auto-Export Data",
          "All Data (" + pattern + ")|" + pattern + "|All Data (*.dat)|*.dat|All Files (*.*)|*.*",
          pattern};
}

bool HasExeExtension(const std::string& name) {
  if (name.size() < 3) return false;
  std::string last = name.substr(name.size() - 3);
  for (char& c : last) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return last == "EXE";
}

bool AskOutputFileName(Dialogs& dialogs, const NamePrompt& prompt, std::string& target, bool* cancelled) {
  bool declined = false;
  bool dialogCancelled = false;
  const std::string before = target;
  const bool done = RunStep(dialogs, [&](Step& step) {
    ShowFileDialog(step, dialogs,
                   FileDialogSpec{FileDialogKind::Save, prompt.title, prompt.filter, prompt.pattern},
                   target, cancelled ? &dialogCancelled : nullptr);
    if (dialogCancelled) return;
    const std::string& name = target;
    if (!ConfirmExeExtension(dialogs, name)) {
      declined = true;
      return;
    }
    if (name.empty() &&
        !Confirmed(dialogs, "You have not chosen a filename; do you want to continue to save this file?")) {
      declined = true;
      return;
    }
    if (name == prompt.pattern &&
        !Confirmed(dialogs, "You have not chosen an extension the filename; do you want to continue to save this file?")) {
      declined = true;
    }
  });
  if (cancelled) {
    *cancelled = dialogCancelled || !done;
    if (*cancelled) {
      target = before;
      return false;
    }
  }
  return done && !declined && !IsBadFileName(target);
}

bool AskAutoSaveReportName(Dialogs& dialogs, char programLetter, std::string& ReportFileName, bool* cancelled) {
  return AskOutputFileName(dialogs, AutoSaveReportPrompt(programLetter), ReportFileName, cancelled);
}

bool AskAutoExportDataName(Dialogs& dialogs, char programLetter, std::string& ExportFileName, bool* cancelled) {
  return AskOutputFileName(dialogs, AutoExportDataPrompt(programLetter), ExportFileName, cancelled);
}

}  // namespace qor8
