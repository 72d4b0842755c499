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
  if (!LoadProfileFile(dialogs, fileName, view, load)) return false;
  profileFileName = "     \\" + fileName;
  forms.SetCaption("lblTestTitle", view.TestTitle);
  return true;
}

}  // namespace qor8
