/*
 * Turns stored settings and run state into check marks, enabled items and button colours.
 * ShowSettingsInMenus reads the parameter array and the demo flag and writes only to the forms;
 * the two short functions pass this program's item names to shared helpers. Settings that go
 * through HeldParam show the value in force, while the others are compared as stored.
 */
#include "shock/ui/menu_state.h"

#include <array>
#include <string_view>

#include "board/outboard_ports.h"
#include "common/ui/menu_patterns.h"
#include "common/ui/menu_state.h"
#include "shock/engine/shock_ports.h"
#include "shock/engine/shock_settings.h"

namespace qor8 {
namespace {

void CurrentSource(Forms& forms, const ParamsArray& P, int channel) {
  // Channels count from 1 and items from 0, so channel 9 marks mnuInputsCurrent(8). Only the exact
  // value 2 checks the item; a 1 clears it.
  CheckWhen(forms, ItemName("mnuInputsCurrent", channel - 1), P(CurrentSourceIndex(channel)) == 2);
}

constexpr std::array<std::string_view, 4> kChannelArrays{"mnuSystemCalGain", "mnuInputsCurrent",
                                                         "mnuInputsSens", "mnuViewResponse"};
constexpr std::array<std::string_view, 2> kChannelGroups{"mnuViewChannelsLower",
                                                         "mnuViewChannelsUpper"};
constexpr ChannelMenuItems kChannelMenus{"mnuSystemActiveChannels4", "mnuSystemActiveChannels8",
                                         "mnuSystemActiveChannels16", kChannelArrays,
                                         kChannelArrays, kChannelGroups};

}  // namespace

void ShowSettingsInMenus(ShockContext& ctx) {
  Forms& f = ctx.forms;
  const ParamsArray& P = ctx.Params;
  // The settings the pulse is made from are marked as they are used, held within their range,
  // so a profile holding a value beyond it shows the set-up in force.
  const auto held = [&](int n) { return HeldParam(P, n); };

  // Three separate tests instead of a group: a control mode of 3 clears all three marks, whereas
  // CheckOneOf leaves its marks alone when no code matches.
  CheckWhen(f, "mnuTestControlAuto", P(0) == 0);
  CheckWhen(f, "mnuTestControlManual", P(0) == 1);
  CheckWhen(f, "mnuTestControlTransient", P(0) == 2);
  // Names and codes pair by position, so shape 5 checks mnuShockShapeTrap. The custom shape 9 has
  // no code here and leaves these eight marks unchanged.
  CheckOneOf<8>(f, held(kParamShape),
                {"mnuShockShapeHalfsine", "mnuShockShapeTPSaw", "mnuShockShapeIPSaw",
                 "mnuShockShapeTriangle", "mnuShockShapeTrap", "mnuShockShapeQuarter",
                 "mnuShockShapeCusp", "mnuShockShapeSineBurst"},
                {1, 2, 3, 4, 5, 6, 7, 8});
  CheckOneOf<2>(f, held(kParamPolarity), {"mnuShockPolarityPos", "mnuShockPolarityNeg"}, {1, 2});
  CheckOneOf<2>(f, P(5), {"mnuShockRepSingle", "mnuShockRepRep"}, {1, 2});
  CurrentSource(f, P, 1);
  CurrentSource(f, P, 2);
  // A stored rate of 9, 0 or 2.5 is held to the default code 3 and marks the third item.
  CheckOneOf<4>(f, held(kParamRateCode), {kSampleRateItems[0], kSampleRateItems[1], kSampleRateItems[2], kSampleRateItems[3]},
                {1, 2, 3, 4});
  CheckWhen(f, "mnuInputsRemote", P(23) == 1);
  CheckOneOf<3>(f, P(22), {"mnuSystemUnitsEnglish", "mnuSystemUnitsMetric", "mnuSystemUnitsHybrid"},
                {0, 1, 2});
  CheckWhen(f, "mnuViewDisp", P(24) == 2);
  CheckWhen(f, "mnuViewVel", P(25) == 2);
  CheckWhen(f, "mnuViewAcc", P(26) == 2);
  CheckWhen(f, "mnuInputsDllControl", P(30) == 1);
  CheckOneOf<2>(f, P(32), {"mnuShockCompAuto", "mnuShockCompManual"}, {0, 1});
  CheckWhen(f, "mnuTestAutoPrint", P(33) == 1);
  CheckWhen(f, "mnuTestAutoSave", P(34) == 1);
  CurrentSource(f, P, 3);
  CurrentSource(f, P, 4);
  CheckOneOf<2>(f, P(53), {"mnuViewPlotColorBlack", "mnuViewPlotColorWhite"}, {0, 1});
  CheckOneOf<5>(f, held(kParamLoad), {"mnuTestComp1", "mnuTestComp2", "mnuTestComp3", "mnuTestComp4", "mnuTestComp5"},
                {0, 1, 2, 3, 4});
  CheckWhen(f, "mnuTestAutoExport", P(60) == 1);
  CheckWhen(f, "mnuSystemSepsEnglish", P(62) == 0);
  CheckWhen(f, "mnuSystemSepsReversed", P(62) == 1);
  CheckOneOf<3>(f, P(65), {"mnuSystemInterfaceDIO", "mnuSystemInterfacePCI", "mnuSystemInterfaceUSB"},
                {0, 1, 2});
  // Channels 1 to 4 are done above. The settings are not in one run, so CurrentSourceIndex finds
  // them: channel 2 is at 12, channel 9 at 111.
  for (int channel = 5; channel <= 16; ++channel) CurrentSource(f, P, channel);
  // No setting stands behind the run items and buttons; they are reset whatever the run is doing.
  for (const auto item : kRunItems) f.SetChecked(item, false);
  for (const auto button : kRunButtons) f.SetForeColor(button, Rgb{0, 0, 0});
  CheckWhen(f, kMnuTestDemo, ctx.state.run.DemoMode == 1);
}

void ShowShockChannelMenus(Forms& forms, const BoardState& board) {
  qor8::ShowActiveChannelMenus(forms, board, kChannelMenus);
}

void SyncDemoMenu(ShockContext& ctx) {
  // The three arguments select the shared overload, so this does not call itself. DemoMode is
  // changed through the call: 0.5 comes back as 0.
  qor8::SyncDemoMenu(ctx.forms, ctx.state.run.DemoMode, kMnuTestDemo);
}

}  // namespace qor8
