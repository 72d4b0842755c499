/*
 * Copies settings and board flags onto the menus' check marks, enabled items and captions.
 * ShowSettingsInMenus runs from settings to marks, but it also writes the board: the scan rate,
 * and in demo mode the eight-channel flag. ShowActiveChannelMenus and StepDisplayChannel read the
 * channel flags, so they see the demo change only when called after it. The shared overloads do
 * the common work, with this program's item names passed in.
 */
#include "random/ui/menu_state.h"

#include <array>
#include <string>
#include <string_view>

#include "common/ui/menu_patterns.h"
#include "common/ui/menu_state.h"
#include "random/engine/random_settings.h"
#include "random/ui/profile_setup_menu.h"

namespace qor8 {
namespace {

// Per-channel item arrays enabled with the active channel count.
constexpr std::array<std::string_view, 8> kChannelItems5to8{
    "mnuSystemCalGain", "mnuInputsCurrent", "mnuInputsSens", "mnuViewResponse",
    "mnuViewAveResponse", "mnuViewWave", "mnuViewTransferIn", "mnuViewTransferOut"};
// Shorter than the list for channels 5 to 8: the averaged responses and transfer functions have no
// per-channel items to enable here.
constexpr std::array<std::string_view, 5> kChannelItems9to16{
    "mnuSystemCalGain", "mnuInputsCurrent", "mnuInputsSens", "mnuViewResponse", "mnuViewWave"};
constexpr std::array<std::string_view, 2> kItems16{"mnuViewChannelsLower", "mnuViewChannelsUpper"};
constexpr ChannelMenuItems kChannelMenuItems{"mnuSystemActiveChannels4",
                                             "mnuSystemActiveChannels8",
                                             "mnuSystemActiveChannels16", kChannelItems5to8,
                                             kChannelItems9to16, kItems16};

// Edition rows of the caption (codes 1 and 2, 3 and 4, 5 and 6, 7 and 8).
constexpr std::array<std::string_view, 4> kEditionCaptions{
    "Qor-8     RANDOM VIBRATION CONTROL     Edition A",
    "Qor-8     RANDOM VIBRATION CONTROL     Edition B",
    "Qor-8     RANDOM VIBRATION CONTROL     Edition C",
    "Qor-8     RANDOM VIBRATION CONTROL     Edition D",
};

}  // namespace

// CheckWhen sets or clears its mark on every call, while a CheckOneOf row keeps its old marks when
// the value matches none of the listed ones. The demo block must stay last because it overrides
// response marks set earlier.
void ShowSettingsInMenus(RandomContext& ctx) {
  Forms& f = ctx.forms;
  const ParamsArray& P = ctx.Params;

  CheckOneOf<3>(f, P(0), {"mnuTestControlManual", "mnuTestControlAverage", "mnuTestControlExtremal"},
           {1, 2, 3});
  CheckOneOf<4>(f, P(3), kFilterItems, {1, 2, 3, 4});
  const int range = CheckOneOf<5>(f, P(6), kRangeItems, {0, 1, 2, 3, 4});
  // A negative range means no item matched, so the scan rate stays too. P(6) = 3 gives 5120; P(6)
  // = 7 leaves the previous rate.
  if (range >= 0) ctx.board.SampleRate = kRangeScanRates[static_cast<std::size_t>(range)];
  CheckWhen(f, ItemName("mnuInputsCurrent", 0), P(11) == 2);
  CheckWhen(f, ItemName("mnuInputsCurrent", 1), P(12) == 2);
  CheckOneOf<3>(f, P(13), {"mnuTestRateSlow", "mnuTestRateNormal", "mnuTestRateFast"}, {1, 2, 3});
  CheckWhen(f, "mnuInputsRemote", P(20) == 0);
  CheckOneOf<3>(f, P(22), {"mnuSystemUnitsEnglish", "mnuSystemUnitsMetric", "mnuSystemUnitsHybrid"},
           {0, 1, 2});
  const std::array<std::string_view, 4> abortItems{"mnuTestAbortControl", "mnuTestAbortCh2",
                                                   "mnuTestAbortCh3", "mnuTestAbortCh4"};
  // One bit per item, lowest first: P(23) = 5 has bits 0 and 2 set, which checks
  // mnuTestAbortControl and mnuTestAbortCh3.
  for (int k = 0; k < 4; ++k) CheckWhen(f, abortItems[static_cast<std::size_t>(k)], MaskBit(P(23), k));
  CheckWhen(f, "mnuInputsDllControl", P(30) == 1);
  CheckWhen(f, "mnuTestPrecompNormal", P(32) == 0);
  CheckWhen(f, "mnuTestPrecompShaker", P(32) == 1);
  CheckWhen(f, "mnuTestAutoPrint", P(33) == 1);
  CheckWhen(f, "mnuTestAutoSave", P(34) == 1);
  CheckWhen(f, "mnuTestSpectral", P(35) == 1);
  CheckWhen(f, ItemName("mnuInputsCurrent", 2), P(41) == 2);
  CheckWhen(f, ItemName("mnuInputsCurrent", 3), P(42) == 2);
  for (int k = 1; k <= 4; ++k) {
    CheckWhen(f, "mnuTestControlCh" + std::to_string(k), P(ControlChannelParam(k)) == 2);
  }
  for (int k = 0; k < 4; ++k) CheckWhen(f, ItemName("mnuViewResponse", k), P(47 + k) == 2);
  CheckOneOf<2>(f, P(53), {"mnuViewPlotColorBlack", "mnuViewPlotColorWhite"}, {0, 1});
  for (int k = 0; k < 8; ++k) CheckWhen(f, ItemName("mnuViewAveResponse", k), MaskBit(P(55), k));
  for (int k = 0; k < 10; ++k) {
    // The setting is the item index plus one, so 10 checks item 9 and 0 clears all ten.
    CheckWhen(f, ItemName("mnuViewTransferOut", k), P(56) == static_cast<float>(k + 1));
    CheckWhen(f, ItemName("mnuViewTransferIn", k), P(57) == static_cast<float>(k + 1));
  }
  CheckWhen(f, "mnuTestAutoExport", P(60) == 1);
  CheckWhen(f, "mnuSystemSepsEnglish", P(62) == 0);
  CheckWhen(f, "mnuSystemSepsReversed", P(62) == 1);
  CheckOneOf<3>(f, P(65),
           {"mnuSystemInterfaceDIO", "mnuSystemInterfacePCI", "mnuSystemInterfaceUSB"},
           {0, 1, 2});
  CheckWhen(f, "mnuViewDisplayAveOff", P(67) == 0);
  CheckWhen(f, "mnuViewDisplayAveOn", P(67) == 1);
  CheckOneOf<4>(f, P(68), kLinesItems, {0, 1, 2, 3});
  // Channels 5 to 8 have their settings apart from those of channels 1 to 4: k = 5 reads P(76) for
  // the source and P(81) for the response.
  for (int k = 4; k < 8; ++k) {
    CheckWhen(f, ItemName("mnuInputsCurrent", k), P(75 + k - 4) == 2);
    CheckWhen(f, ItemName("mnuViewResponse", k), P(80 + k - 4) == 2);
  }
  // The sources of channels 9 to 16 too, so that a current-source click, which rewrites all
  // sixteen settings from the marks, never switches them off behind the operator's back.
  for (int k = 8; k < 16; ++k) CheckWhen(f, ItemName("mnuInputsCurrent", k), P(111 + k - 8) == 2);

  f.SetChecked("mnuTestDemo", false);
  if (ctx.state.run.DemoMode == 1) {
    f.SetChecked("mnuTestDemo", true);
    // Demo mode shows eight channels whatever the settings say. Only the flag and the marks
    // change; the response settings in Params keep their values.
    ctx.board.EightChannelFlag = 1;
    for (int k = 0; k < 8; ++k) f.SetChecked(ItemName("mnuViewResponse", k), true);
  }
}

void SyncDemoMenu(RandomContext& ctx) {
  // Three arguments select the shared overload, so this is no recursion. A DemoMode other than 1,
  // such as 0.5, becomes 0.
  SyncDemoMenu(ctx.forms, ctx.state.run.DemoMode, "mnuTestDemo");
}

void ShowActiveChannelMenus(Forms& forms, const BoardState& board) {
  ShowActiveChannelMenus(forms, board, kChannelMenuItems);
}

// Advances first, then wraps to 1 past the last active channel. With both flags 1, 8 goes to 9 and
// 16 to 1. A clear EightChannelFlag limits the count to 4 even when SlaveBoardFlag is 1. The
// comparisons use "greater than", so a channel left at 12 after a change to eight channels also
// returns to 1.
void StepDisplayChannel(RandomContext& ctx) {
  std::int16_t& channel = ctx.state.levels.DisplayChannel;
  const BoardState& b = ctx.board;
  channel = static_cast<std::int16_t>(channel + 1);
  if (b.EightChannelFlag == 0 && channel > 4) channel = 1;
  if (b.SlaveBoardFlag == 0 && b.EightChannelFlag == 1 && channel > 8) channel = 1;
  if (b.SlaveBoardFlag == 1 && channel > 16) channel = 1;
  ctx.forms.SetCaption("lblChannel", "CH#" + std::to_string(channel));
}

// Codes outside 1 to 8, edition 9 among them, keep the caption the form already has.
void SetEditionCaption(Forms& forms, std::int16_t editionCode) {
  SetEditionCaption(forms, editionCode, "frmTam", kEditionCaptions);
}

}  // namespace qor8
