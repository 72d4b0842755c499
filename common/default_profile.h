#pragma once
// The default profile that each controller reads at start-up over its built-in defaults.

#include <string>

#include "common/dialogs.h"
#include "common/forms.h"
#include "common/profile_record.h"

namespace qor8 {

// Reads the default profile `fileName` (a bare name: the working folder) into `view`, every
// item only while the file has data left, then names it in `profileFileName` ("     \" and the
// name) and shows the test title in `lblTestTitle`. A failure shows the Retry/Cancel box titled
// "Error Loading Default Profile (<name>)", CR LF, " Error # n Occured"; after Cancel the items
// not read keep their values and neither the name nor the caption is set. Returns true when
// the whole load ran.
bool LoadDefaultProfileFile(Dialogs& dialogs, Forms& forms, const std::string& fileName,
                            const ProfileRecordView& view, std::string& profileFileName);

}  // namespace qor8
