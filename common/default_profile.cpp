#include "common/default_profile.h"

#include "common/profile_load.h"

namespace qor8 {

bool LoadDefaultProfileFile(Dialogs& dialogs, Forms& forms, const std::string& fileName,
                            const ProfileRecordView& view, std::string& profileFileName) {
  const std::string line = "Error Loading Default Profile (" + fileName + ")";
  ProfileLoadSetup load;
  load.errorBox = LoaderBoxTitle(line, fileName);
  load.noticeTitle = line;
  load.kept = kBuiltInProfileKeptText;
  // The start-up holds the timers until it has applied the settings in force.
  load.apply = [&] {
    profileFileName = "     \\" + fileName;
    forms.SetCaption("lblTestTitle", view.TestTitle);
  };
  return LoadProfileFile(dialogs, fileName, view, load);
}

}  // namespace qor8
