#pragma once
// Checks that guard a random test: the profile against the analysis range and the system
// limits, and the response line by line against the abort band around the reference.

#include <string>

#include "random/engine/random_context.h"

namespace qor8 {

// Refreshes the status panel, then warns (OK boxes) about breakpoints 1 to 32 below the first
// line or above the analysis range and about reference levels above the system limits.
// Changes no data.
void ValidateProfile(RandomContext& ctx);

// Warns (OK boxes) about reference levels (built by ReinitializeControl) above the system
// limits, in the units shown. Every way a profile comes in runs it once the profile is applied:
// the start-up, File > Open Profile of both layouts and the editors' update (ValidateProfile).
void CheckReferenceLevels(RandomContext& ctx);

// The item of the profile that makes a test impossible to run sensibly, empty when there is
// none: a setting that is not a finite number, a pretest step that leaves no level (or no
// room to raise it), a breakpoint frequency or level that is not a number or beyond any
// analysis range, or reference levels that are no finite numbers.
std::string ProfileItemUnfitForTest(RandomContext& ctx);

// Restores the test title, then compares the control spectrum and the enabled channels 2 to
// 4 with the band of +/- `Params`(5) dB around the reference: after `Params`(36) seconds a
// line outside shows the warning in the test title, after twice that it aborts the test with
// code 8.
void CheckSpectralLimits(RandomContext& ctx);

// The warning the spectral-limit check shows in place of the test title.
inline constexpr const char* kSpectralWarningTitle = " WARNING- SPECTRAL LIMITS EXCEEDED";

// The test title as the operator set it: the caption of `lblTestTitle`, or `TestTitle` while
// the spectral-limit warning stands there (files never store the warning as the title).
std::string PresentTestTitle(RandomContext& ctx);

}  // namespace qor8
