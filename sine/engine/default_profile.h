#pragma once
// The sine controller's default profile, read at start-up over the built-in defaults.

#include "common/profile_record.h"
#include "sine/engine/sine_context.h"

namespace qor8 {

inline constexpr const char* kSineDefaultProfileName = "QorFileS.000";

// Where the sine program keeps the items of its profile file (no tone tables).
ProfileRecordView SineProfileRecord(SineContext& ctx);

// Loads "QorFileS.000" from the working folder (see LoadDefaultProfileFile: all of it or
// nothing); the test title goes to `TestTitle` and `lblTestTitle`. The settings in force are
// then held in their ranges.
void LoadDefaultProfile(SineContext& ctx);

}  // namespace qor8
