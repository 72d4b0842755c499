#pragma once
// The prompts for the names of the report picture and the export file that the end of a test
// writes without asking. The three controllers share them; each passes its own file letter
// (R random, C shock, S sine).

#include <string>

#include "common/dialogs.h"

namespace qor8 {

struct NamePrompt {
  std::string title;     // the save dialog's title
  std::string filter;    // its filter list; the first filter is the program's pattern
  std::string pattern;   // the initial file name
  std::string proposal;  // when not empty, the initial file name in place of the pattern
  // A start's names, written only at the end of the test: a name whose folder is not there is
  // asked about now. The end, which writes at once, shows the write's own failure instead.
  bool folderAsked = false;
};

// " Qor-8 Auto-Save Report", "QorTestR.*" and the report filters, in the program's letter.
NamePrompt AutoSaveReportPrompt(char programLetter);
// " Qor-8 Auto-Export Data", "QorDataR.*" and the data filters, in the program's letter.
NamePrompt AutoExportDataPrompt(char programLetter);

// Shows the save dialog (which never hands back a name no file can have: see
// Dialogs::FileDialog), then asks (Yes/No, stop icon) about an EXE extension and, for a start's
// names, about a folder that is not there. A Yes to the latter shows the dialog again, proposing
// the first free name of the pattern in the working folder; a No, or a cancelled dialog, ends
// the asking. Then `target` takes the name the dialog last gave (after a cancel it keeps what it
// held).
// A failure shows the Retry/Cancel box "Error # n Occured"; after Cancel `target` keeps what it held.
// Returns true when the name may be written at the end of the test: no question was answered
// No, the dialog was not cancelled and the name is neither empty nor a pattern.
// `declined`, when given, is set when the operator backed out: cancelled the dialog or the error
// box, or answered No to a question (Escape and closing the question answer No); `target` then
// keeps what it held.
bool AskOutputFileName(Dialogs& dialogs, const NamePrompt& prompt, std::string& target,
                       bool* declined = nullptr);

// The two prompts of a controller.
bool AskAutoSaveReportName(Dialogs& dialogs, char programLetter, std::string& ReportFileName,
                           bool* declined = nullptr);
bool AskAutoExportDataName(Dialogs& dialogs, char programLetter, std::string& ExportFileName,
                           bool* declined = nullptr);

// The first name after `name` that no file holds: the last run of digits in the file's own name
// counted up with its width kept ("QorDataC.001" -> "QorDataC.002", "run9.bmp" -> "run10.bmp"),
// or, without digits, 1, 2, ... put before the extension ("run.bmp" -> "run1.bmp").
std::string NextFreeFileName(const std::string& name);

// Asks again for the name of a file that is there already, so that the end of a test does not
// replace it unasked: the dialog of `prompt` proposes NextFreeFileName(`target`), then the
// questions of AskOutputFileName. Returns true with the name in `target` when it may be
// written; cancelled or a question answered No, false with `target` as it was.
bool AskNameAgain(Dialogs& dialogs, NamePrompt prompt, std::string& target);

// The name proposed in place of a name no file can have: the first free one of `pattern` with its
// wildcards as 001, 002, ... ("QorTestR.*" -> "QorTestR.001"), in the folder of `name`.
std::string FreeNameForPattern(const std::string& name, const std::string& pattern);

// True when the last three characters of `name`, in capitals, are "EXE".
bool HasExeExtension(const std::string& name);

}  // namespace qor8
