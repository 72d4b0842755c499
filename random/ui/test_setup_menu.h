#pragma once
// The Test Setup menu: control mode and overlays, control channels, durations and levels,
// abort and spectral-check enables, correction rate, pre-compensation, drive limit, titles,
// the automatic end-of-test steps and the demo routine.

#include "random/engine/random_context.h"

namespace qor8 {

enum class ControlModeItem { kAverage, kExtremal, kManual, kSineOnRandom, kRandomOnRandom,
                             kFieldData };

void TestControlModeClick(RandomContext& ctx, ControlModeItem item);
void TestControlChClick(RandomContext& ctx, int channel);  // 1 to 4
void TestDurationClick(RandomContext& ctx);
void TestPretestClick(RandomContext& ctx);
void TestFullClick(RandomContext& ctx);
void TestAbortEnableClick(RandomContext& ctx, int bit);     // 0 to 3
void TestAbortLimitsClick(RandomContext& ctx);
void TestAbortDelayClick(RandomContext& ctx);
void TestSpectralEnableClick(RandomContext& ctx, int bit);  // 0 to 3
void TestSpectralDelayClick(RandomContext& ctx);
void TestRateClick(RandomContext& ctx, int rate);           // 1 Slow, 2 Normal, 3 Fast
void TestPrecompClick(RandomContext& ctx, bool shaker);
void TestDriveClick(RandomContext& ctx);
void TestTitleClick(RandomContext& ctx);
void TestSubTitleClick(RandomContext& ctx, int which);      // 1 or 2
void TestAutoPrintClick(RandomContext& ctx);
void TestAutoSaveClick(RandomContext& ctx);
void TestAutoExportClick(RandomContext& ctx);
void TestDemoClick(RandomContext& ctx);

}  // namespace qor8
