#pragma once
// The files the end of a test writes without being asked, the report picture and the export,
// by one rule for the three controllers. A file is written unasked only under the name the
// operator chose for the run at its name question (the dialog asked then before replacing what
// was there), and only while the file under that name is still the one that was there then.
// Any other file under the name (saved by hand, written by an earlier end, or a moment before
// by this end under the other name) is asked about again first.

#include <cstdint>
#include <functional>
#include <string>

#include "common/dialogs.h"
#include "common/forms.h"
#include "common/name_prompts.h"

namespace qor8 {

// The file under a name at one moment: absent, or its identity and its last change (of the
// name itself and, for a link, of what it leads to). Any write of the file changes it.
struct FileMark {
  bool exists = false;
  std::uint64_t device = 0, inode = 0, targetDevice = 0, targetInode = 0;
  std::int64_t size = 0, modified = 0, changed = 0, targetSize = 0, targetModified = 0, targetChanged = 0;
  bool operator==(const FileMark&) const = default;
};

FileMark MarkOf(const std::string& path);

// The name a run's name question chose for one end file.
struct EndFileChoice {
  std::string name;     // empty: no question chose one yet
  bool usable = false;  // the answers allow writing it
  FileMark mark;        // the file under `name` when it was chosen
};

// The choice of `name` now, as the name question left it (`usable`: its result).
EndFileChoice ChoiceOf(const std::string& name, bool usable);

// The end of a test writes one file. The run's chosen name is put into `target` for the write (a
// File menu save may have left its own name there), and what `target` held is put back after.
// A name that cannot be used, or one whose questions were answered No, is asked now (`prompt`);
// a file under the name other than the one seen when the name was chosen is asked about again
// (the next free number proposed, the dialog asking before replacing). Then `write` runs. When
// the file cannot be written there (its folder, permission, disk), the error's box (OK) names
// it and the dialog is offered again on that name, as often as a name chosen fails; other
// failures show their box alone. Without a usable name (the dialog cancelled), one box "<what>
// no usable file name was chosen." and false. True when the file was written.
bool WriteEndFile(Dialogs& dialogs, const NamePrompt& prompt, std::string& target, EndFileChoice& choice,
                  const char* what, const std::function<void()>& write);

// A run's end files: the names the end writes and the choices its name questions made.
struct EndFileNames {
  std::string& ReportFileName;
  EndFileChoice& reportChoice;
  std::string& ExportFileName;
  EndFileChoice& exportChoice;
};

// A start's name questions, each when its item is ticked: the report picture's (Auto-Save
// Report), then the export's (Auto-Export Data). A question is not asked once `withdrawn` holds
// (a stop came meanwhile). True when every question asked was answered; false when the operator
// declined one (cancelled its dialog or answered No to one of its questions: the start is not to
// go on without that file), which ends them and leaves every name and choice as it was before
// the start.
bool AskStartNames(Dialogs& dialogs, char programLetter, bool report, bool exportData, const EndFileNames& files,
                   const std::function<bool()>& withdrawn);

// The end of a test of a program (its file letter): the report picture when Test Setup >
// Auto-Save Report is ticked, then the export when Auto-Export Data is, each by WriteEndFile.
void WriteTickedEndFiles(const Forms& forms, Dialogs& dialogs, char programLetter, const EndFileNames& files,
                         const std::function<void()>& savePicture, const std::function<void()>& exportData);

}  // namespace qor8
