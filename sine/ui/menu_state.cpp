/*
 * Turns the settings in ctx.Params into check marks and enabled states on the Forms port, one line
 * or loop per group of items. Settings are only read here, and the menus are written from them.
 * The demo block has to come last, because it overrides the response marks set earlier in the same
 * call. It also raises EightChannelFlag, one of the board flags from which the separate active
 * channel call sets the per-channel items.
 */
#include "sine/ui/menu_state.h"

#include <array>
#include <cmath>
#include <string_view>

#include "common/ui/menu_patterns.h"
#include "common/ui/menu_state.h"
#include "sine/ui/run_controls.h"
#include "sine/ui/settings_menus.h"

namespace qor8 {
namespace {

constexpr std::array<std::string_view, 7> kChannelItems5to8{
    "mnuSystemCalGain",   "mnuInputsCurrent",  "mnuInputsSens",     "mnuViewResponse",
    "mnuViewAveResponse", "mnuViewTransferIn", "mnuViewTransferOut"};
// Only these arrays are switched for channels 9 to 16. The averaged response and transfer arrays
// are left out, and the averaged response marks below stop at item 7.
constexpr std::array<std::string_view, 4> kChannelItems9to16{"mnuSystemCalGain", "mnuInputsCurrent",
                                                             "mnuInputsSens", "mnuViewResponse"};
constexpr std::array<std::string_view, 2> kItems16{"mnuViewChannelsLower", "mnuViewChannelsUpper"};
// The initializers go by position: the items for 4, 8 and 16 channels, then the lists in the same
// rising order. A swapped name would still compile.
constexpr ChannelMenuItems kChannelMenuItems{"mnuSystemActiveChannels4", "mnuSystemActiveChannels8",
                                             "mnuSystemActiveChannels16", kChannelItems5to8,
                                             kChannelItems9to16, kItems16};

// Each item of a control array checked exactly when the value is 2.
void CheckWhenTwo(Forms& f, const ParamsArray& P, std::string_view array, int firstItem,
                  std::initializer_list<int> indexes) {
  // The item number follows the position in the list, not the parameter number: with firstItem 4,
  // Params(75) drives item 4 and Params(78) item 7.
  int item = firstItem;
  for (int index : indexes) CheckWhen(f, ItemName(array, item++), P(index) == 2);
}

// Item k of a control array checked exactly when the value is k + 1.
void CheckItemOfValue(Forms& f, std::string_view array, int count, float value) {
  // A value of 9 checks item 8 alone. 0 or a fraction matches no item, so the whole array is
  // unchecked.
  for (int k = 0; k < count; ++k) CheckWhen(f, ItemName(array, k), value == static_cast<float>(k + 1));
}

// The dwell pairs enabled up to the count (compared as a number); a negative count leaves them.
void EnableDwellItems(Forms& f, float count) {
  // Written as a negated comparison so that a NaN count also leaves the items alone.
  if (!(count >= 0)) return;
  for (int k = 0; k < 10; ++k) {
    // A count of 2.5 enables items 0 and 1, since 3 is above it; 12 enables all ten.
    const bool enabled = static_cast<float>(k + 1) <= count;
    f.SetEnabled(ItemName("mnuSweepDwellFreq", k), enabled);
    f.SetEnabled(ItemName("mnuSweepDwellTime", k), enabled);
  }
}

}  // namespace

void ShowSineSettingsInMenus(SineContext& ctx) {
  Forms& f = ctx.forms;
  const ParamsArray& P = ctx.Params;

  // If Params(0) goes from 3 to 0, the Extremal mark stays, as 0 is not in the list.
  CheckOneOf<3>(f, P(0), {"mnuTestControlManual", "mnuTestControlAverage", "mnuTestControlExtremal"}, {1, 2, 3});
  CheckOneOf<3>(f, P(3), {"mnuSweepTypeLog", "mnuSweepTypeLinear", "mnuSweepTypeMIL167"}, {1, 2, 3});
  CheckOneOf<3>(f, P(6), {"mnuSweepServoRateSlow", "mnuSweepServoRateMedium", "mnuSweepServoRateFast"}, {1, 2, 3});
  CheckWhenTwo(f, P, "mnuInputsCurrent", 0, {11, 12, 41, 42});
  CheckOneOf<2>(f, P(17), {"mnuViewDisplayAcc", "mnuViewDisplayControl"}, {1, 2});
  CheckWhen(f, "mnuInputsRemote", P(20) == 2);
  CheckOneOf<3>(f, P(22), {"mnuSystemUnitsEnglish", "mnuSystemUnitsMetric", "mnuSystemUnitsHybrid"}, {0, 1, 2});
  CheckWhen(f, "mnuInputsDllControl", P(30) == 1);
  CheckWhen(f, "mnuTestAutoPrint", P(33) == 1);
  CheckWhen(f, "mnuTestAutoSave", P(34) == 1);
  const std::array<std::string_view, 4> controlChannels{"mnuTestControlCh1", "mnuTestControlCh2",
                                                        "mnuTestControlCh3", "mnuTestControlCh4"};
  for (int k = 0; k < 4; ++k) CheckWhen(f, controlChannels[static_cast<std::size_t>(k)], P(43 + k) == 2);
  // ResponseViewParam gives the index because the parameters are not one unbroken run: item 3 is
  // Params(50), item 5 is Params(81).
  for (int k = 0; k < 4; ++k) CheckWhen(f, ItemName("mnuViewResponse", k), P(ResponseViewParam(k)) == 2);
  CheckOneOf<2>(f, P(53), {"mnuViewPlotColorBlack", "mnuViewPlotColorWhite"}, {0, 1});
  // Params(55) is a bit mask, so several items can be checked at once: 5 is 1 + 4 and checks items
  // 0 and 2.
  for (int k = 0; k < 8; ++k) CheckWhen(f, ItemName("mnuViewAveResponse", k), MaskBit(P(55), k));
  CheckItemOfValue(f, "mnuViewTransferOut", 10, P(56));
  CheckItemOfValue(f, "mnuViewTransferIn", 10, P(57));
  CheckWhen(f, "mnuTestAutoExport", P(60) == 1);
  // Two separate checks instead of a one-of group, so a value of 2 clears both marks.
  CheckWhen(f, "mnuSystemSepsEnglish", P(62) == 0);
  CheckWhen(f, "mnuSystemSepsReversed", P(62) == 1);
  CheckOneOf<3>(f, P(65), {"mnuSystemInterfaceDIO", "mnuSystemInterfacePCI", "mnuSystemInterfaceUSB"}, {0, 1, 2});
  CheckWhenTwo(f, P, "mnuInputsCurrent", 4, {75, 76, 77, 78});
  for (int k = 4; k < 8; ++k) CheckWhen(f, ItemName("mnuViewResponse", k), P(ResponseViewParam(k)) == 2);
  CheckWhen(f, "mnuSweepResonanceEnabled", P(90) == 1);
  CheckWhenTwo(f, P, "mnuInputsCurrent", 8, {111, 112, 113, 114, 115, 116, 117, 118});
  EnableDwellItems(f, P(110));

  f.SetChecked(kMnuRunDemo, false);
  if (ctx.state.run.DemoMode == 1.0f) {
    f.SetChecked(kMnuRunDemo, true);
    ctx.board.EightChannelFlag = 1;
    // Only the marks are forced. The view parameters keep their values, so the next call outside
    // demo mode shows the stored choice again.
    for (int k = 0; k < 8; ++k) f.SetChecked(ItemName("mnuViewResponse", k), true);
  }
}

void ShowSineActiveChannelMenus(Forms& forms, const BoardState& board) {
  ShowActiveChannelMenus(forms, board, kChannelMenuItems);
}

void SyncSineDemoMenu(SineContext& ctx) { SyncDemoMenu(ctx.forms, ctx.state.run.DemoMode, kMnuRunDemo); }

}  // namespace qor8
