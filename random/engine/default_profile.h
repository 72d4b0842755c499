#pragma once
// The default profile "QorFileR.000", read at start-up over the defaults, and the random
// controller's view of the profile record that the File menu's commands share.

#include "common/profile_record.h"
#include "random/engine/random_context.h"

namespace qor8 {

inline constexpr const char* kDefaultProfileName = "QorFileR.000";

// Where the random controller keeps the items of its profile file (with both tone tables).
ProfileRecordView RandomProfileRecord(RandomContext& ctx);

// Loads "QorFileR.000" from the working folder (see LoadDefaultProfileFile: all of it or
// nothing), then names it in `ProfileFileName` and shows `TestTitle` in `lblTestTitle`. A
// failure shows the Retry/Cancel box titled "Error Loading Default Profile (QorFileR.000)", CR
// LF, " Error # n Occured"; after Cancel every item keeps its built-in default.
void LoadDefaultProfile(RandomContext& ctx);

}  // namespace qor8
