#include "shock/ui/menu_state.h"

#include <initializer_list>
#include <string_view>

#include "board/outboard_ports.h"
#include "shock/engine/shock_ports.h"

namespace qor8 {
namespace {

// Group rule: the item of the code the value holds checked, the group's others unchecked; a
// value matching no code leaves the group. Codes run first, first + 1, ...
void Group(Forms& forms, float value, std::initializer_list<std::string_view> items,
           float first = 0) {
  const float last = first + static_cast<float>(items.size()) - 1;
  if (!(value >= first && value <= last && value == static_cast<float>(static_cast<int>(value)))) {
    return;
  }
  float code = first;
  for (const auto item : items) forms.SetChecked(item, value == code++);
}

// Single rule: checked exactly when the value holds the code.
void Single(Forms& forms, std::string_view item, float value, float code) {
  forms.SetChecked(item, value == code);
}

void CurrentSource(Forms& forms, const ParamsArray& P, int channel) {
  Single(forms, ItemName("mnuInputsCurrent", channel - 1), P(CurrentSourceIndex(channel)), 2);
}

constexpr std::string_view kChannelArrays[] = {"mnuSystemCalGain", "mnuInputsCurrent",
                                               "mnuInputsSens", "mnuViewResponse"};

void EnableChannels(Forms& forms, int first, int last, bool enabled) {
  for (int n = first; n <= last; ++n) {
    for (const auto array : kChannelArrays) forms.SetEnabled(ItemName(array, n - 1), enabled);
  }
}

void CheckChannelCount(Forms& forms, int count) {
  forms.SetChecked("mnuSystemActiveChannels4", count == 4);
  forms.SetChecked("mnuSystemActiveChannels8", count == 8);
  forms.SetChecked("mnuSystemActiveChannels16", count == 16);
}

}  // namespace

void ShowSettingsInMenus(ShockContext& ctx) {
  Forms& f = ctx.forms;
  const ParamsArray& P = ctx.Params;

  Single(f, "mnuTestControlAuto", P(0), 0);
  Single(f, "mnuTestControlManual", P(0), 1);
  Single(f, "mnuTestControlTransient", P(0), 2);
  Group(f, P(1),
        {"mnuShockShapeHalfsine", "mnuShockShapeTPSaw", "mnuShockShapeIPSaw",
         "mnuShockShapeTriangle", "mnuShockShapeTrap", "mnuShockShapeQuarter",
         "mnuShockShapeCusp", "mnuShockShapeSineBurst"},
        1);
  Group(f, P(4), {"mnuShockPolarityPos", "mnuShockPolarityNeg"}, 1);
  Group(f, P(5), {"mnuShockRepSingle", "mnuShockRepRep"}, 1);
  CurrentSource(f, P, 1);
  CurrentSource(f, P, 2);
  Group(f, P(13), {kSampleRateItems[0], kSampleRateItems[1], kSampleRateItems[2], kSampleRateItems[3]}, 1);
  Single(f, "mnuInputsRemote", P(23), 1);
  Group(f, P(22), {"mnuSystemUnitsEnglish", "mnuSystemUnitsMetric", "mnuSystemUnitsHybrid"});
  Single(f, "mnuViewDisp", P(24), 2);
  Single(f, "mnuViewVel", P(25), 2);
  Single(f, "mnuViewAcc", P(26), 2);
  Single(f, "mnuInputsDllControl", P(30), 1);
  Group(f, P(32), {"mnuShockCompAuto", "mnuShockCompManual"});
  Single(f, "mnuTestAutoPrint", P(33), 1);
  Single(f, "mnuTestAutoSave", P(34), 1);
  CurrentSource(f, P, 3);
  CurrentSource(f, P, 4);
  Group(f, P(53), {"mnuViewPlotColorBlack", "mnuViewPlotColorWhite"});
  Group(f, P(54), {"mnuTestComp1", "mnuTestComp2", "mnuTestComp3", "mnuTestComp4", "mnuTestComp5"});
  Single(f, "mnuTestAutoExport", P(60), 1);
  Single(f, "mnuSystemSepsEnglish", P(62), 0);
  Single(f, "mnuSystemSepsReversed", P(62), 1);
  Group(f, P(65), {"mnuSystemInterfaceDIO", "mnuSystemInterfacePCI", "mnuSystemInterfaceUSB"});
  for (int channel = 5; channel <= 16; ++channel) CurrentSource(f, P, channel);
  for (const auto item : kRunItems) f.SetChecked(item, false);
  for (const auto button : kRunButtons) f.SetForeColor(button, Rgb{0, 0, 0});
  Single(f, kMnuTestDemo, ctx.state.run.DemoMode, 1);
}

void ShowActiveChannelMenus(Forms& forms, const BoardState& board) {
  const bool eight = board.EightChannelFlag == 1;
  CheckChannelCount(forms, eight ? 8 : 4);
  EnableChannels(forms, 5, 8, eight);
  const bool sixteen = board.SlaveBoardFlag == 1;
  if (sixteen) CheckChannelCount(forms, 16);
  EnableChannels(forms, 9, 16, sixteen);
  forms.SetEnabled("mnuViewChannelsLower", sixteen);
  forms.SetEnabled("mnuViewChannelsUpper", sixteen);
}

void SyncDemoMenu(ShockContext& ctx) {
  if (ctx.state.run.DemoMode == 1) return;
  ctx.state.run.DemoMode = 0;
  ctx.forms.SetChecked(kMnuTestDemo, false);
}

}  // namespace qor8
