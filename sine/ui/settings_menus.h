#pragma once
// The sine program's own items of the Inputs, System, Test Setup and View menus: remote
// inputs, computer interface, update rate, open-loop trip point, control mode and control
// channel 1, the uniform abort limit, and the response, average, drive and display-mode
// views. Prompts show the present value; an answer that is not a number, or outside the
// bound, changes nothing and shows nothing.

#include <string_view>

#include "sine/engine/sine_context.h"

namespace qor8 {

void InputsRemoteClick(SineContext& ctx);
void SystemInterfacePciClick(SineContext& ctx);
void SystemUpdateRateClick(SineContext& ctx);
void SystemOpenLoopClick(SineContext& ctx);
// 0 English, 1 Metric, 2 Hybrid: the stored levels of rows 0 to 64 (by their kind) and the
// three system limits converted, then a redraw, when the units change.
void SystemUnitsClick(SineContext& ctx, int units);
// 1 Manual, 2 Average, 3 Extremal: the marks, the reference level, then the servo off.
void TestControlModeClick(SineContext& ctx, int mode);
void TestControlCh1Click(SineContext& ctx);
// A number other than the present limit sets it and the abort column of rows 0 to 64.
void TestAbortLimitsClick(SineContext& ctx);
// Response view k (0 to 15): its mark toggled, all sixteen rows written from their marks.
void ViewResponseClick(SineContext& ctx, int k);
// Average view k (0 to 7): its mark toggled; a check adds 1 to Params(55).
void ViewAverageClick(SineContext& ctx, int k);
void ViewDriveClick(SineContext& ctx);
// 1 Acceleration Only, 2 Controlled Response.
void ViewDisplayModeClick(SineContext& ctx, int mode);

// The `Params` row of response view k (0 to 15).
int ResponseViewParam(int k);

// The shared settings items as the sine window gives them:
// an on/off item: its mark toggled, Params(index) := `on` when now checked, else `off`.
void ToggleSettingClick(SineContext& ctx, std::string_view item, int index, float on, float off);
// 4, 8 or 16 Input Channels: Params(120) and the two channel flags, then the channel menus.
void SystemActiveChannelsClick(SineContext& ctx, int channels);
// All (0), Channels #1-8 (1), Channels #9-16 (2): the marks, Params(109), a redraw.
void ViewChannelsClick(SineContext& ctx, int group);
// Black (0) or White (1): the plot background, Params(53), a redraw, then the marks.
void ViewPlotColorClick(SineContext& ctx, int color);
// Transfer-function output (Params 56) or input (Params 57) item k (0 to 9): its mark toggled,
// the other nine cleared, the setting k + 1 when now checked; a redraw.
void ViewTransferClick(SineContext& ctx, bool output, int k);
// Title (the caption of lblTestTitle), Sub Title #1 or 2: the present text as default, a
// non-empty answer cut to 65 characters.
void TestTitleClick(SineContext& ctx);
void TestSubTitleClick(SineContext& ctx, int which);

// The shared System and Inputs commands with the sine program's settings and callees:
// Master (false) or Slave (true) card address, then the hardware started and the demo item.
void SystemAddressClick(SineContext& ctx, bool slave);
void SystemSeparatorsClick(SineContext& ctx, bool reversed);
void SystemManualStepsClick(SineContext& ctx);
// 18 displacement, 19 velocity, 21 acceleration.
void SystemLimitClick(SineContext& ctx, int index);
void SystemLowGainClick(SineContext& ctx);
// Channel k + 1's calibration factor (entry k + 1 of the file), and the file written.
void SystemCalGainClick(SineContext& ctx, int k);
void SystemCalUpdateClick(SineContext& ctx);
// Channel k + 1's sensitivity; after a numeric answer the hardware is started again.
void InputsSensClick(SineContext& ctx, int k);
// Channel k + 1's current source toggled; every channel's setting from its mark, then the
// sources sent and the servo off.
void InputsCurrentClick(SineContext& ctx, int k);

}  // namespace qor8
