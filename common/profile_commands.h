#pragma once
// The profile commands of the File menu that the three controllers share: Open Profile, Open
// Qor-4 Profile and Save Profile over a program's ProfileRecordView. Each program adds what it
// does around them (the title label, applying a loaded profile).
//
// A profile is read into a staging copy that starts from the present values (so items missing
// at the end of the file keep theirs) and is committed only when the read has completed: a
// failure followed by Cancel changes nothing in force. A save writes a temporary file that
// replaces the old one only when complete.

#include <array>
#include <memory>
#include <span>
#include <string>

#include "common/dialogs.h"
#include "common/profile_record.h"

namespace qor8 {

// A copy of every item of a profile record.
class ProfileStaging {
 public:
  explicit ProfileStaging(const ProfileRecordView& live);
  // The copy, as a view to read into.
  ProfileRecordView View();
  // Writes the copy into the program's items.
  void CommitTo(const ProfileRecordView& live) const;

 private:
  ParamsArray params_;
  std::span<const SettingDescriptor> settings_;
  std::array<ProfileValues, 5> columns_;
  ProfileTexts comments_;
  std::string title_, model_, serial_, sub1_, sub2_;
  std::unique_ptr<ToneCells> ror_, sor_;
};

enum class ProfileLayout { kProfile, kLegacy };

struct ProfileOpenSpec {
  char programLetter = 'R';
  ProfileLayout layout = ProfileLayout::kProfile;
  std::string dialogTitle = "Qor-8 Open Profile";
};

// Open dialog, cancel rule, then the read into a staging copy (every step a Retry/Cancel box
// "Error # n Occured" on failure). `presentTitle` is what the staging copy starts from as the
// test title. The chosen name is stored in `ProfileFileName` at once. Returns true when the
// file was read whole and committed.
bool OpenProfileCommand(Dialogs& dialogs, const ProfileRecordView& live, const ProfileOpenSpec& setup,
                        const std::string& presentTitle, std::string& ProfileFileName);

// Save dialog, EXE question, cancel rule, then the file written with `title` as its test title.
// Returns true when the file was written.
bool SaveProfileCommand(Dialogs& dialogs, const ProfileRecordView& live, char programLetter,
                        const std::string& title, std::string& ProfileFileName);

}  // namespace qor8
