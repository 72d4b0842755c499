#include "common/default_profile.h"

#include <filesystem>
#include <system_error>

#include "common/profile_load.h"

namespace qor8 {
namespace {

// The file's whole path as this system writes it; the bare name when the working folder is gone.
std::string PathInWorkingFolder(const std::string& fileName) {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::absolute(fileName, error);
  return error ? fileName : path.string();
}

}  // namespace

bool LoadDefaultProfileFile(Dialogs& dialogs, Forms& forms, const std::string& fileName,
                            const ProfileRecordView& view, std::string& profileFileName) {
  const std::string line = "Error Loading Default Profile (" + fileName + ")";
  ProfileLoadSetup load;
  load.errorBox = LoaderBoxTitle(line, fileName);
  load.noticeTitle = line;
  load.kept = kBuiltInProfileKeptText;
  // The start-up holds the timers until it has applied the settings in force.
  load.apply = [&] {
    profileFileName = PathInWorkingFolder(fileName);
    forms.SetCaption("lblTestTitle", view.TestTitle);
  };
  return LoadProfileFile(dialogs, fileName, view, load);
}

}  // namespace qor8
