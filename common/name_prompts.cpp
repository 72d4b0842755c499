#include "common/name_prompts.h"

#include <cctype>

#include "common/step_runner.h"

namespace qor8 {
namespace {

std::string Letter(char programLetter) { return std::string(1, programLetter); }

// A Yes/No question with the stop icon; true for Yes.
bool Confirmed(Dialogs& dialogs, const std::string& question) {
  return dialogs.MessageBox(question, {}, Buttons::YesNo, Icon::Critical) == Answer::Yes;
}

bool Writable(const std::string& name) {
  return !name.empty() && name.find_first_of("*?") == std::string::npos;
}

}  // namespace

NamePrompt AutoSaveReportPrompt(char programLetter) {
  const std::string pattern = "QorTest" + Letter(programLetter) + ".*";
  return {" Qor-8 Auto-Save Report",
          "All Reports (" + pattern + ")|" + pattern + "|All Reports (*.rpt)|*.rpt|All Files (*.*)|*.*",
          pattern};
}

NamePrompt AutoExportDataPrompt(char programLetter) {
  const std::string pattern = "QorData" + Letter(programLetter) + ".*";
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

bool AskOutputFileName(Dialogs& dialogs, const NamePrompt& prompt, std::string& target) {
  bool declined = false;
  const bool done = RunStep(dialogs, [&](Step& step) {
    FileDialogResult result;
    step([&] {
      result = dialogs.FileDialog(
          FileDialogRequest{FileDialogKind::Save, prompt.title, prompt.filter, prompt.pattern});
    });
    step([&] { target = result.fileName; });
    const std::string& name = result.fileName;
    if (HasExeExtension(name) &&
        !Confirmed(dialogs, "You have chosen EXE as the file extension; do you want to continue to save this file?")) {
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
      return;
    }
    step([&] { target = result.fileName; });
  });
  return done && !declined && Writable(target);
}

bool AskAutoSaveReportName(Dialogs& dialogs, char programLetter, std::string& ReportFileName) {
  return AskOutputFileName(dialogs, AutoSaveReportPrompt(programLetter), ReportFileName);
}

bool AskAutoExportDataName(Dialogs& dialogs, char programLetter, std::string& ExportFileName) {
  return AskOutputFileName(dialogs, AutoExportDataPrompt(programLetter), ExportFileName);
}

}  // namespace qor8
