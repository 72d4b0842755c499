#pragma once
// The shock controller's Inputs, System, Test Setup and View menus (the Test Run items call the
// engine's run routines directly). Plain C++ over the ports.

#include "shock/engine/shock_context.h"

namespace qor8 {

// ---- Inputs
void InputsSensClick(ShockContext& ctx, int index);     // mnuInputsSens(index)
// Toggles item `index`, then every channel's source setting from its mark (2 on, 1 off), the
// sources and the drive level to the card.
void InputsCurrentClick(ShockContext& ctx, int index);  // mnuInputsCurrent(index)
void InputsTriggerLevelClick(ShockContext& ctx);
void InputsAccelModelClick(ShockContext& ctx);
void InputsAccelSerialClick(ShockContext& ctx);
void InputsRemoteClick(ShockContext& ctx);
void InputsDllControlClick(ShockContext& ctx);

// ---- System
void SystemInterfaceClick(ShockContext& ctx, int code);        // 0 DIO-24, 1 PCI, 2 USB
void SystemActiveChannelsClick(ShockContext& ctx, int channels);  // 4, 8 or 16
void SystemAddressClick(ShockContext& ctx, bool slave);
// Converts the amplitude and the three limits from the units in force; a change applies the
// profile again.
void SystemUnitsClick(ShockContext& ctx, int units);           // 0 English, 1 Metric, 2 Hybrid
void SystemSepsClick(ShockContext& ctx, bool reversed);
void SystemManualStepsClick(ShockContext& ctx);
void SystemMaxDClick(ShockContext& ctx);
void SystemMaxVClick(ShockContext& ctx);
void SystemMaxAClick(ShockContext& ctx);
void SystemLowGainClick(ShockContext& ctx);
void SystemOpenLoopClick(ShockContext& ctx);
void SystemCalGainClick(ShockContext& ctx, int index);         // mnuSystemCalGain(index)
// Writes only this program's block (entries 33 to 48) of the calibration file.
void SystemCalUpdateClick(ShockContext& ctx);

// ---- Test Setup
// 0 Automatic, 1 Manual, 2 Transient. Manual says in a box the % of full drive it fires at (the
// manual level kept from its last use) beside what a full-level pulse of the test asks.
void TestControlModeClick(ShockContext& ctx, int mode);
// The box of the level Manual fires at: the manual level stays as the spin button last set it,
// in this test or an earlier one, so the operator learns it when Manual is chosen and again for
// each profile opened while it is chosen, before a pulse goes out at it.
void SayManualLevel(ShockContext& ctx);
void TestLoadClick(ShockContext& ctx, int load);         // 0 Minimum ... 4 Maximum Load
void TestEqualClick(ShockContext& ctx);
void TestPretestClick(ShockContext& ctx);
void TestAbortLimitsClick(ShockContext& ctx);
void TestNumberClick(ShockContext& ctx);
void TestRepRateClick(ShockContext& ctx);
void TestDriveClick(ShockContext& ctx);
void TestTitleClick(ShockContext& ctx);
void TestSubTitleClick(ShockContext& ctx, int which);  // 1 or 2
void TestAutoPrintClick(ShockContext& ctx);
void TestAutoSaveClick(ShockContext& ctx);
void TestAutoExportClick(ShockContext& ctx);
// Leaving demo mode with no card open runs the hardware start-up first, so a missing card
// brings back its box (and demo mode) instead of unopened cards being driven.
void TestDemoClick(ShockContext& ctx);

// ---- View
enum class WholePlotView { kTest, kDrive, kSRS };
void ViewWholePlotClick(ShockContext& ctx, WholePlotView view);
void ViewResponseClick(ShockContext& ctx, int index);  // mnuViewResponse(index)
// Acceleration, Velocity, Displacement traces: P(26), P(25), P(24) 2 shown, 1 hidden.
void ViewTraceClick(ShockContext& ctx, int param);
void ViewAbortClick(ShockContext& ctx);
void ViewChannelsClick(ShockContext& ctx, int group);  // 0 all, 1 channels 1-8, 2 9-16
void ViewPlotColorClick(ShockContext& ctx, bool white);

}  // namespace qor8
