#pragma once
// The shock controller's default profile "QorFileC.000", read at start-up over the defaults, and
// its view of the profile record (no tone tables).

#include "common/profile_record.h"
#include "shock/engine/shock_context.h"

namespace qor8 {

inline constexpr const char* kShockDefaultProfileName = "QorFileC.000";

// Where the shock controller keeps the items of its profile file.
ProfileRecordView ShockProfileRecord(ShockContext& ctx);

// Loads "QorFileC.000" from the working folder (see LoadDefaultProfileFile: all of it or
// nothing), names it in `ProfileFileName` and shows `TestTitle`. A failure shows the loader's
// Retry/Cancel box; after Cancel the built-in profile and the name stay. Either way the settings
// in force are then held in their ranges (a transient trigger level P(59) of 0 becomes 1).
void LoadDefaultProfile(ShockContext& ctx);

}  // namespace qor8
