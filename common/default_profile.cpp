#include "common/default_profile.h"

#include "common/seq_file.h"
#include "common/step_runner.h"

namespace qor8 {

bool LoadDefaultProfileFile(Dialogs& dialogs, Forms& forms, const std::string& fileName,
                            const ProfileRecordView& view, std::string& profileFileName) {
  SeqReader reader;
  return RunStep(
      dialogs,
      [&](Step& step) {
        step([&] {
          reader.Open(fileName);
          reader.RequireNumberData();
        });
        ReadProfileRecord(reader, view, step);
        step([&] { reader.Close(); });
        profileFileName = "     \\" + fileName;
        forms.SetCaption("lblTestTitle", view.TestTitle);
      },
      LoaderBoxTitle("Error Loading Default Profile (" + fileName + ")", fileName));
}

}  // namespace qor8
