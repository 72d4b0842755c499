#include "common/end_files.h"

#include <sys/stat.h>

#include <optional>

#include "common/file_command_dialogs.h"
#include "common/file_errors.h"
#include "common/run_time_error.h"
#include "common/step_runner.h"

namespace qor8 {
namespace {

std::int64_t Nanoseconds(const struct timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// A name the end of a test may write: a file name, not the bare pattern.
bool NameUsable(const std::string& name, const NamePrompt& prompt) {
  return !IsBadFileName(name) && !IsPatternName(name, prompt.pattern);
}

// True when the name the end is about to write may be written as it stands.
bool WritableUnasked(const std::string& name, const EndFileChoice& choice) {
  const FileMark now = MarkOf(name);
  return !now.exists || (name == choice.name && now == choice.mark);
}

// Leaves in `target` a name the end may write, asking when it must. False when none was chosen.
bool EnsureEndName(Dialogs& dialogs, const NamePrompt& prompt, std::string& target, EndFileChoice& choice) {
  const bool declined = target == choice.name && !choice.usable;
  if (declined || !NameUsable(target, prompt)) {
    if (!AskOutputFileName(dialogs, prompt, target) || !NameUsable(target, prompt)) return false;
  } else if (WritableUnasked(target, choice)) {
    return true;
  } else if (!AskNameAgain(dialogs, prompt, target) || !NameUsable(target, prompt)) {
    return false;
  }
  choice = ChoiceOf(target, true);  // chosen now; the dialog asked before replacing
  return true;
}

// After the write of `target` failed: the save dialog again, proposing that name, so the operator
// can choose another place (or the same one once it is mended). False when cancelled or no
// usable name came.
bool AskAfterFailedWrite(Dialogs& dialogs, NamePrompt prompt, std::string& target, EndFileChoice& choice) {
  prompt.proposal = target;
  bool declined = false;
  if (!AskOutputFileName(dialogs, prompt, target, &declined) || !NameUsable(target, prompt)) return false;
  choice = ChoiceOf(target, true);  // the dialog asked before replacing
  return true;
}

// Runs the write of `target`. A run-time error shows one box, naming the file when the failure
// is the file's, with OK only (the same name written again fails again unless something changed,
// and the dialog that follows offers that name again), and gives its number; nothing when the
// file was written.
std::optional<int> WriteOnce(Dialogs& dialogs, const std::string& target, const std::function<void()>& write) {
  std::optional<int> number;
  std::string text;
  try {
    write();
  } catch (const RunTimeError& error) {
    number = error.number();
    text = IsFileError(*number) ? TextNamingFile(error.description(), target) : error.description();
  }
  if (number) dialogs.MessageBox(text, ErrorBoxTitle(*number), Buttons::Ok, Icon::Warning);
  return number;
}

// What a start's name question (AskAutoSaveReportName, AskAutoExportDataName) left: the name the
// dialog left and its choice, which the end writes unasked. False when the operator declined it,
// which leaves both as they were.
bool TakeChoice(const std::string& name, bool usable, bool declined, EndFileChoice& choice) {
  if (declined) return false;
  choice = ChoiceOf(name, usable);
  return true;
}

}  // namespace

FileMark MarkOf(const std::string& path) {
  FileMark mark;
  struct stat own {};
  if (path.empty() || ::lstat(path.c_str(), &own) != 0) return mark;
  mark.exists = true;
  mark.device = own.st_dev;
  mark.inode = own.st_ino;
  mark.size = own.st_size;
  mark.modified = Nanoseconds(own.st_mtim);
  mark.changed = Nanoseconds(own.st_ctim);
  struct stat target {};
  if (S_ISLNK(own.st_mode) && ::stat(path.c_str(), &target) == 0) {
    mark.targetDevice = target.st_dev;
    mark.targetInode = target.st_ino;
    mark.targetSize = target.st_size;
    mark.targetModified = Nanoseconds(target.st_mtim);
    mark.targetChanged = Nanoseconds(target.st_ctim);
  }
  return mark;
}

EndFileChoice ChoiceOf(const std::string& name, bool usable) { return {name, usable, MarkOf(name)}; }

bool WriteEndFile(Dialogs& dialogs, const NamePrompt& prompt, std::string& target, EndFileChoice& choice,
                  const char* what, const std::function<void()>& write) {
  // `target` holds the run's name only while the end writes it: a File menu save whose question
  // is still open when the test ends goes on with its own name afterwards.
  struct Restored {
    std::string& name;
    std::string kept;
    ~Restored() { name = kept; }
  } restored{target, target};
  if (!choice.name.empty()) target = choice.name;
  const auto notWritten = [&] {
    dialogs.MessageBox(std::string(what) + " no usable file name was chosen.", {}, Buttons::Ok, Icon::Warning);
    return false;
  };
  if (!EnsureEndName(dialogs, prompt, target, choice)) return notWritten();
  for (;;) {
    const std::optional<int> failure = WriteOnce(dialogs, target, write);
    if (!failure) return true;
    // A failure of the data, not of the place (the test data gone): no other name can help.
    if (!IsFileError(*failure)) return false;
    if (!AskAfterFailedWrite(dialogs, prompt, target, choice)) return notWritten();
  }
}

bool AskStartNames(Dialogs& dialogs, char programLetter, bool report, bool exportData, const EndFileNames& files,
                   const std::function<bool()>& withdrawn) {
  const std::string reportName = files.ReportFileName, exportName = files.ExportFileName;
  const EndFileChoice reportChoice = files.reportChoice, exportChoice = files.exportChoice;
  bool answered = true, declined = false;
  if (report && !withdrawn()) {
    const bool usable = AskAutoSaveReportName(dialogs, programLetter, files.ReportFileName, &declined);
    answered = TakeChoice(files.ReportFileName, usable, declined, files.reportChoice);
  }
  if (answered && exportData && !withdrawn()) {
    const bool usable = AskAutoExportDataName(dialogs, programLetter, files.ExportFileName, &declined);
    answered = TakeChoice(files.ExportFileName, usable, declined, files.exportChoice);
  }
  if (!answered) {
    files.ReportFileName = reportName;
    files.ExportFileName = exportName;
    files.reportChoice = reportChoice;
    files.exportChoice = exportChoice;
  }
  return answered;
}

void WriteTickedEndFiles(const Forms& forms, Dialogs& dialogs, char programLetter, const EndFileNames& files,
                         const std::function<void()>& savePicture, const std::function<void()>& exportData) {
  if (forms.Checked("mnuTestAutoSave")) {
    WriteEndFile(dialogs, AutoSaveReportPrompt(programLetter), files.ReportFileName, files.reportChoice,
                 "The report picture was not saved:", savePicture);
  }
  if (forms.Checked("mnuTestAutoExport")) {
    WriteEndFile(dialogs, AutoExportDataPrompt(programLetter), files.ExportFileName, files.exportChoice,
                 "The test data were not exported:", exportData);
  }
}

}  // namespace qor8
