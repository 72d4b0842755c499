#include "common/name_prompts.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "common/file_command_dialogs.h"
#include "common/file_errors.h"

namespace qor8 {
namespace {

// A Yes/No question with the stop icon; true for Yes.
bool Confirmed(Dialogs& dialogs, const std::string& question) {
  return dialogs.MessageBox(question, {}, Buttons::YesNo, Icon::Critical) == Answer::Yes;
}

bool FileExists(const std::string& name) {
  std::error_code error;
  return std::filesystem::exists(name, error);
}

// The folder a name puts its file in is there (the working folder for a bare name).
bool FolderThere(const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path(name).parent_path();
  std::error_code error;
  return folder.empty() || std::filesystem::is_directory(folder, error);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// `digits` (all decimal digits) plus one, as wide as before or one wider.
std::string CountedUp(std::string digits) {
  for (auto i = digits.rbegin(); i != digits.rend(); ++i) {
    if (*i != '9') {
      ++*i;
      return digits;
    }
    *i = '0';
  }
  return "1" + digits;
}

}  // namespace

NamePrompt AutoSaveReportPrompt(char programLetter) {
  return {" Qor-8 Auto-Save Report", OpenReportFilter(programLetter), ReportPattern(programLetter), {}};
}

NamePrompt AutoExportDataPrompt(char programLetter) {
  const std::string pattern = std::string("QorData") + programLetter + ".*";
  return {" Qor-8 Auto-Export Data",
          "All Data (" + pattern + ")|" + pattern + "|All Data (*.dat)|*.dat|All Files (*.*)|*.*",
          pattern, {}};
}

std::string NextFreeFileName(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  std::size_t end = name.size();
  while (end > start && !IsDigit(name[end - 1])) --end;
  std::size_t first = end;
  while (first > start && IsDigit(name[first - 1])) --first;
  if (first == end) {  // no digits: counted from 0 just before the extension
    const std::size_t dot = name.rfind('.');
    first = end = dot != std::string::npos && dot > start ? dot : name.size();
  }
  const std::string head = name.substr(0, first), tail = name.substr(end);
  std::string digits = first < end ? name.substr(first, end - first) : std::string(1, '0');
  // Bounded: a folder holding every number of the width and more still ends the search.
  std::string candidate = name;
  for (int tries = 0; tries < 100000; ++tries) {
    digits = CountedUp(digits);
    candidate = head + digits + tail;
    if (!FileExists(candidate)) break;
  }
  return candidate;
}

bool AskNameAgain(Dialogs& dialogs, NamePrompt prompt, std::string& target) {
  prompt.proposal = NextFreeFileName(target);
  bool declined = false;
  return AskOutputFileName(dialogs, prompt, target, &declined);
}

bool HasExeExtension(const std::string& name) {
  if (name.size() < 3) return false;
  std::string last = name.substr(name.size() - 3);
  for (char& c : last) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return last == "EXE";
}

std::string FreeNameForPattern(const std::string& name, const std::string& pattern) {
  const std::size_t slash = name.rfind('/');
  std::string first = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
  for (char c : pattern) {
    if (c == '*' || c == '?') {
      first += "000";
    } else {
      first += c;
    }
  }
  return NextFreeFileName(first);
}

bool AskOutputFileName(Dialogs& dialogs, const NamePrompt& prompt, std::string& target, bool* declined) {
  ChosenFileName chosen(target);
  std::string proposal = prompt.proposal.empty() ? prompt.pattern : prompt.proposal;
  bool answeredNo = false;
  const bool done = RunStep(dialogs, [&](Step& step) {
    // A name whose folder is not there is not taken for a start: its question's Yes shows the
    // dialog again with the first free name of the program's pattern in the working folder, until
    // a name comes or the operator backs out.
    for (;;) {
      ShowFileDialog(step, dialogs,
                     FileDialogSpec{FileDialogKind::Save, prompt.title, prompt.filter, proposal}, chosen);
      if (chosen.cancelled()) return;
      const std::string& name = chosen.name();
      if (!ConfirmExeExtension(dialogs, name)) {
        answeredNo = true;
        return;
      }
      if (!prompt.folderAsked || FolderThere(name)) return;
      const std::string question = "The folder of " + name +
                                   " does not exist, so no file can be written there. Do you want to choose "
                                   "another name for this file?";
      if (!Confirmed(dialogs, question)) {
        answeredNo = true;
        return;
      }
      proposal = FreeNameForPattern(std::string(), prompt.pattern);
    }
  });
  if (declined) {
    // No to a question backs out as a cancel does: the operator did not agree to go on without
    // the file (a start asking its names then does not go on).
    *declined = chosen.cancelled() || !done || answeredNo;
    if (*declined) return false;
  }
  if (!done || chosen.cancelled()) return false;
  // A name the operator gave stays, a declined or unusable one too: the end of the test asks
  // again for a name it cannot write.
  chosen.Keep();
  return !answeredNo && !IsBadFileName(target);
}

namespace {

NamePrompt AtTheStart(NamePrompt prompt) {
  prompt.folderAsked = true;
  return prompt;
}

}  // namespace

bool AskAutoSaveReportName(Dialogs& dialogs, char programLetter, std::string& ReportFileName, bool* declined) {
  return AskOutputFileName(dialogs, AtTheStart(AutoSaveReportPrompt(programLetter)), ReportFileName, declined);
}

bool AskAutoExportDataName(Dialogs& dialogs, char programLetter, std::string& ExportFileName, bool* declined) {
  return AskOutputFileName(dialogs, AtTheStart(AutoExportDataPrompt(programLetter)), ExportFileName, declined);
}

}  // namespace qor8
