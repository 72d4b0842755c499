#pragma once
// The sine controller's change of units (0 English, 1 Metric, 2 Hybrid) over a profile.

#include "common/profile_record.h"

namespace qor8 {

// Converts the levels of rows 0 to 64 by their kind (1 displacement, 2 velocity, 3
// acceleration; a slope or other kind keeps its value) and the three system limits; frequencies
// keep their values. The System menu converts the profile in force; a load converts what a file
// cut short leaves of it.
void ConvertSineUnits(const ProfileRecordView& profile, int from, int to);

}  // namespace qor8
