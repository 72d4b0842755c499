#pragma once
// The profile commands of the File menu that the three controllers share: Open Profile, Open
// Qor-4 Profile and Save Profile over a program's ProfileRecordView. Each program adds what it
// does around them (the title label, applying a loaded profile).
//
// A profile is opened through the one staged load (LoadProfileFile): all of the file or nothing
// of it. A save writes a temporary file that replaces the old one only when complete.

#include <functional>
#include <string>

#include "common/dialogs.h"
#include "common/profile_load.h"

namespace qor8 {

struct ProfileOpenSpec {
  char programLetter = 'R';
  ProfileLayout layout = ProfileLayout::kProfile;
  std::string dialogTitle = "Qor-8 Open Profile";
  // Run with the read settings before they are committed (see ProfileLoadSetup::beforeCommit).
  std::function<void(const ParamsArray& next)> beforeCommit = {};
};

// Open dialog, cancel rule, then the staged load (a failing step shows the Retry/Cancel box
// "Error # n Occured"; the missing-number box is titled as the dialog). `presentTitle` is what
// the staging copy starts from as the test title. `ProfileFileName` takes the chosen name only
// with the file read whole and committed; the committed file is then applied by `apply` before
// the box of the settings not taken as written. Returns true when the file was read whole,
// committed and applied.
bool OpenProfileCommand(Dialogs& dialogs, const ProfileRecordView& live, const ProfileOpenSpec& setup,
                        const std::string& presentTitle, std::string& ProfileFileName,
                        const std::function<void()>& apply);

// Save dialog, EXE question, cancel rule, then the file written with `title` as its test title.
// Returns true when the file was written; only then does `ProfileFileName` take its name.
bool SaveProfileCommand(Dialogs& dialogs, const ProfileRecordView& live, char programLetter,
                        const std::string& title, std::string& ProfileFileName);

}  // namespace qor8
