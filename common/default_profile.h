#pragma once
// The default profile that each controller reads at start-up over its built-in defaults.

#include <string>

#include "common/dialogs.h"
#include "common/forms.h"
#include "common/profile_record.h"

namespace qor8 {

// Loads the default profile `fileName` (a bare name: the working folder) into `view` through
// the staged load (LoadProfileFile: row by row as the layout places the items, all or
// nothing), then names it in `profileFileName` (its whole path) and shows the test title in
// `lblTestTitle`; a file that ends early is said after that. A failure shows the Retry/Cancel box titled "Error Loading Default Profile
// (<name>)", CR LF, " Error # n Occured"; after Cancel, or when the file is refused (a row not
// as its layout, a number missing or out of range), the built-in profile stays whole and neither
// the name nor the caption is set. Returns true when the file was loaded.
bool LoadDefaultProfileFile(Dialogs& dialogs, Forms& forms, const std::string& fileName,
                            const ProfileRecordView& view, std::string& profileFileName);

}  // namespace qor8
