#pragma once
// The one load of a profile file that every open goes through: the default profile at start-up
// and File > Open Profile and Open Qor-4 Profile, in the three controllers.
//
// A load is all or nothing. The file is read into a staging copy that starts from the present
// values (so items missing at the end of the file keep theirs) and is committed only when the
// whole read has completed. The items the file does not hold keep their meaning: when the file's
// units differ from those in force, they are converted as the program's change of units converts
// them. An open that fails shows the Retry/Cancel box, which says that Cancel leaves the file not
// loaded; a file that does not hold its items where the layout puts them (no data of numbers,
// rows that end before the units row, a row missing or with items too many or too few, a number
// that holds none or is out of range) shows one OK box naming the file, the place and what is
// wrong there. Either way the profile in
// force stays whole. After a commit, the program's apply step runs, and only then does one box say
// where a file ends that stops amid its rows or a tone table (what it holds is loaded, the rest
// keeps the values in force), and another list the setting rows taken otherwise than written: the
// timers fire behind those boxes, and what they run finds the profile taken in whole (hardware,
// control and menus on the new settings).

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/dialogs.h"
#include "common/profile_record.h"
#include "common/step_runner.h"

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
  ProfileUnitsChange convertUnits_;
};

enum class ProfileLayout { kProfile, kLegacy };

inline constexpr const char* kProfileKeptText = "The profile in force stays as it was.";
inline constexpr const char* kBuiltInProfileKeptText = "The built-in profile stays in force.";
// The title of the box that says where a loaded file ends before its layout does.
inline constexpr const char* kProfileEndsEarlyTitle = "Profile Ends Early";
// The title of the box that lists the settings a load took otherwise than written.
inline constexpr const char* kSettingsNotAsWrittenTitle = "Settings Not Taken As Written";
// The most rows that box lists one by one; it counts the rest.
inline constexpr int kSettingsListedAtMost = 20;

struct ProfileLoadSetup {
  ProfileLayout layout = ProfileLayout::kProfile;
  // How the Retry/Cancel box of a failing read is titled.
  StepBoxTitle errorBox;
  // The title of the box that names where the file is not as its layout.
  std::string noticeTitle;
  // What the boxes say stays in force when the file is not loaded.
  std::string kept = kProfileKeptText;
  // What the staged test title starts from, when not the present one (File menu: the caption).
  const std::string* startTitle = nullptr;
  // What the program does with a committed profile before any box speaks of it (it holds the
  // program's timers while it runs, since its own boxes may stand open).
  std::function<void()> apply;
  // What the program does before the read settings take the place of those in force (a change
  // of the cards they address lets go of the cards first, while the old settings still say how).
  std::function<void(const ParamsArray& next)> beforeCommit;
};

// Loads `path` into `live` as described above: read, commit, `setup.apply`, then the box of a
// file that ends early and the box of the settings not taken as written. Returns true when the file was read whole and committed.
bool LoadProfileFile(Dialogs& dialogs, const std::string& path, const ProfileRecordView& live,
                     const ProfileLoadSetup& setup);

// The text of the box listing the settings a load took otherwise than written: the file, then a
// line a row, "Row 9 (<meaning>): the file holds "x"; 10 was taken."
std::string SettingsNotAsWrittenText(const std::string& file, std::span<const SettingDescriptor> table,
                                     const std::vector<SettingNotAsWritten>& rows);

}  // namespace qor8
