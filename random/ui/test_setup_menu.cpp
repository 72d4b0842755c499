/*
 * Turns the operator's choices for a test into parameters, menu marks and, where the control
 * depends on them, a new set-up of the control. Plain figures go through PromptSetting with their
 * bounds. Toggles invert the menu mark first and derive the stored value from the new mark, so the
 * two stay in step. Overlays, pre-compensation, a new abort limit and demo mode end in
 * ReinitializeControl, after the settings it must find are in place. The pretest level and the
 * correction rate call HoldOpenLoopTripPoint instead, because they move the drive a test starts
 * with.
 */
#include "random/ui/test_setup_menu.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "board/card_use.h"
#include "board/open_boards.h"
#include "common/checked.h"
#include "common/ui/menu_patterns.h"
#include "random/engine/random_settings.h"
#include "random/engine/run_control.h"
#include "random/engine/startup.h"
#include "random/engine/update_tick.h"

namespace qor8 {
namespace {

// The length limit handed to PromptText for the title and both subtitles.
constexpr std::size_t kTitleLength = 65;
constexpr const char* kSetupTitle = "Test Setup Parameters";

// The order must match ControlModeItem, whose value is used as the index: kFieldData is 5 and
// picks the last name. Index 2 is also used directly to ask whether Manual is marked.
constexpr std::array<std::string_view, 6> kModeItems{
    "mnuTestControlAverage", "mnuTestControlExtremal", "mnuTestControlManual",
    "mnuTestControlSOR", "mnuTestControlROR", "mnuTestControlFDR"};

// The position is the bit number in the abort mask, so bit 2 belongs to mnuTestAbortCh3. The
// spectral names below follow the same rule for their own mask. Both lists are read with at(),
// which throws for a bit outside 0 to 3.
constexpr std::array<std::string_view, 4> kAbortItems{"mnuTestAbortControl", "mnuTestAbortCh2",
                                                      "mnuTestAbortCh3", "mnuTestAbortCh4"};
constexpr std::array<std::string_view, 4> kSpectralItems{
    "mnuTestSpectralControl", "mnuTestSpectralCh2", "mnuTestSpectralCh3", "mnuTestSpectralCh4"};

// Clears the other five items whatever the mark asked for. With chosenMark false all six end up
// clear, and the caller must then mark the mode that is left in force.
void CheckMode(Forms& forms, std::string_view chosen, bool chosenMark) {
  for (const auto item : kModeItems) forms.SetChecked(item, item == chosen && chosenMark);
}

// Shared by the two delay prompts, which both have 5.0 as their lower bound. The text and those
// bounds must change together.
const RefusalBox kFiveSeconds{" The Number must be 5.0 or greater.", " Out Of Bounds"};

// InvertMark gives the mark as it is after the click, so the menu holds the state of the toggle
// and the parameter follows it as 1 or 0.
void AutoToggle(RandomContext& ctx, std::string_view item, int index) {
  ctx.Params(index) = InvertMark(ctx.forms, item) ? 1.0f : 0.0f;
}

}  // namespace

// The six items fall into two groups. Average, Extremal and Manual exclude one another, and a
// click on one puts it in force. The three overlays are toggles: a second click switches the
// overlay off and leaves plain Average control. Only the overlays set the control up anew.
void TestControlModeClick(RandomContext& ctx, ControlModeItem item) {
  Forms& f = ctx.forms;
  const auto name = kModeItems[static_cast<std::size_t>(item)];
  switch (item) {
    case ControlModeItem::kAverage:
    case ControlModeItem::kExtremal:
    case ControlModeItem::kManual: {
      // Must be read before CheckMode moves the mark, which is the only trace here of the mode
      // being left.
      const bool leavingManual = f.Checked(kModeItems[2]) && item != ControlModeItem::kManual;
      CheckMode(f, name, true);
      // The stored codes do not follow the order of the enum: Manual is 1, Average 2 and Extremal
      // 3.
      ctx.Params(kParamControlMode) =
          item == ControlModeItem::kAverage ? 2.0f : (item == ControlModeItem::kExtremal ? 3.0f : 1.0f);
      // Manual starts from a target of 0.1 whatever level the test was on. A click on Manual while
      // it is already in force sets the target back to 0.1 as well.
      if (item == ControlModeItem::kManual) ctx.state.levels.TargetRms = 0.1f;
      // Manual's target is no level of the test: the servo takes up the level the test is on.
      if (leavingManual) SetLevelTarget(ctx);
      break;
    }
    case ControlModeItem::kSineOnRandom:
    case ControlModeItem::kRandomOnRandom:
    case ControlModeItem::kFieldData: {
      const bool now = !f.Checked(name);
      // This also clears the Average mark, so Average has to be marked after it and not before.
      CheckMode(f, name, now);
      // An overlay runs in Average control: the mode in force, which the menus are set from.
      f.SetChecked("mnuTestControlAverage", true);
      ctx.Params(kParamControlMode) = 2.0f;
      // Comes after the marks and the mode are set, so that the control is set up for the new
      // choice.
      ReinitializeControl(ctx);
      // The hold must follow the set-up of the control. The mark is read again here, so
      // equalization is held only if the overlay is still marked at this point.
      if (item == ControlModeItem::kFieldData && f.Checked(name)) HoldEqualization(ctx);
      break;
    }
  }
  // The panel shows the mode in force now, not from the next update tick on.
  ctx.display().UpdateStatusPanel();
}

void TestControlChClick(RandomContext& ctx, int channel) {
  const std::string item = "mnuTestControlCh" + std::to_string(channel);
  // Channel 1 cannot be taken out of control: each click marks it and stores 2. The other channels
  // switch between 2, marked, and 1, not marked, so at least one control channel is left.
  if (channel == 1) {
    ctx.forms.SetChecked(item, true);
    ctx.Params(ControlChannelParam(1)) = 2.0f;
    return;
  }
  ctx.Params(ControlChannelParam(channel)) = InvertMark(ctx.forms, item) ? 2.0f : 1.0f;
}

void TestDurationClick(RandomContext& ctx) {
  PromptSetting(ctx.dialogs,
                {"Enter the Test Duration in seconds", kSetupTitle, NumberBounds::Above(0.1), {}},
                ctx.Params(kParamTestDuration));
}

void TestPretestClick(RandomContext& ctx) {
  PromptSetting(ctx.dialogs,
                {"Enter the PreTest Level in Db. down from Full level; the default value is 6",
                 kSetupTitle, NumberBounds::AtLeast(1), {}},
                ctx.Params(kParamPretestDb));
  HoldOpenLoopTripPoint(ctx);  // a smaller pretest level starts higher
}

// The 80% in the prompt is the amplitude ratio of 2 Db.: 10^(-2/20) is about 0.79. The lower bound
// is 0 and not 1 because 0 has a meaning of its own, staying at the PreTest level.
void TestFullClick(RandomContext& ctx) {
  PromptSetting(ctx.dialogs,
                {"Enter the FullTest transition point in Db. down from the PreTest level; the "
                 "number should be between 1 and 12. The default value is 2 (80%). If 0 is "
                 "entered, the test will remain at the PreTest level until FullTest is clicked.",
                 kSetupTitle, NumberBounds::AtLeast(0), {}},
                ctx.Params(kParamFullTestTransitionDb));
}

void TestAbortEnableClick(RandomContext& ctx, int bit) {
  const bool now = InvertMark(ctx.forms, kAbortItems.at(static_cast<std::size_t>(bit)));
  // The bit is set or cleared to match the new mark, and the updated mask is stored back as a
  // whole.
  ctx.Params(kParamAbortChecks) = ToggleMaskBit(ctx.Params(kParamAbortChecks), bit, now);
}

void TestAbortLimitsClick(RandomContext& ctx) {
  const auto value = AskNumber(ctx.dialogs,
                               " Enter a uniform Abort Limit for the entire profile In Db., greater than 0. A test "
                               "aborts OVER-TEST or UNDER-TEST when its level strays further than that from the "
                               "reference, so a limit within the level's own scatter trips a sound rig. Above 20 "
                               "the OVER-TEST and UNDER-TEST checks are off; the Open Loop, Low-Gain and system "
                               "limit (A, D, V) checks run at every limit. Use Modify Profile to enter individual "
                               "abort segments.",
                               " Test Abort Limits", ctx.Params(kParamAbortLimitDb));
  if (!value) return;
  // A figure the setting stores as 0 (or next to it) is 0.
  if (!std::isnormal(CSng(*value)) || !(*value > 0)) {
    // No test can run under it: a sound rig at its reference already stands over the limit.
    ctx.dialogs.MessageBox("The Abort Limit must be greater than 0 Db. (a figure as small as this one is kept as 0): "
                           "at 0 or less a test on a sound rig aborts OVER-TEST at its first check.",
                           " Test Abort Limits", Buttons::Ok, Icon::None);
    return;
  }
  // Narrowed before the comparison because the setting is kept in single precision. An entry of
  // 0.1 as a double would not equal the stored 0.1f and would look like a change.
  const float limit = CSng(*value);
  // Accepting the present figure changes nothing, so abort segments entered one by one through
  // Modify Profile are kept.
  if (limit == ctx.Params(kParamAbortLimitDb)) return;
  ctx.Params(kParamAbortLimitDb) = limit;
  // A new uniform limit overwrites all 65 breakpoint entries, 0 to 64, and with them any
  // individual segments. The control is set up again only after the last one is written.
  for (int i = 0; i <= 64; ++i) ctx.state.profile.BreakpointAbortDb(i) = limit;
  ReinitializeControl(ctx);
}

void TestAbortDelayClick(RandomContext& ctx) {
  PromptSetting(ctx.dialogs,
                {"Enter the abort time delay in seconds, 5.0 or greater. The UNDER-TEST checks wait that long "
                 "after a start: at an Abort Limit of 20 or less a channel that gives nothing aborts UNDER-TEST "
                 "within the delay and one control loop; the Low-Gain and Open Loop checks may stop it sooner.",
                 "Abort Time Delay",
                 NumberBounds::AtLeast(5.0), kFiveSeconds},
                ctx.Params(kParamAbortDelay));
}

void TestSpectralEnableClick(RandomContext& ctx, int bit) {
  const bool now = InvertMark(ctx.forms, kSpectralItems.at(static_cast<std::size_t>(bit)));
  // Switching a check off puts the profile's title back on the label, in place of whatever text
  // stands there at that moment.
  if (!now) ctx.forms.SetCaption("lblTestTitle", ctx.state.profile.TestTitle);
  ctx.Params(kParamSpectralChecks) = ToggleMaskBit(ctx.Params(kParamSpectralChecks), bit, now);
}

void TestSpectralDelayClick(RandomContext& ctx) {
  PromptSetting(ctx.dialogs,
                {"Enter the spectral line warning delay in seconds, 5.0 or greater; the "
                 "spectral line abort delay is twice the warning delay",
                 "Spectral Checking Delay", NumberBounds::AtLeast(5.0), kFiveSeconds},
                ctx.Params(kParamSpectralWarningDelay));
}

void TestRateClick(RandomContext& ctx, int rate) {
  // A rate other than 1 or 2 marks Fast, while the parameter below stores the number as it was
  // passed.
  CheckOnly(ctx.forms, {"mnuTestRateSlow", "mnuTestRateNormal", "mnuTestRateFast"},
            rate == 1 ? "mnuTestRateSlow" : (rate == 2 ? "mnuTestRateNormal" : "mnuTestRateFast"));
  ctx.Params(kParamCorrectionRate) = static_cast<float>(rate);
  HoldOpenLoopTripPoint(ctx);  // a faster rate starts higher
}

void TestPrecompClick(RandomContext& ctx, bool shaker) {
  CheckOnly(ctx.forms, {"mnuTestPrecompNormal", "mnuTestPrecompShaker"},
            shaker ? "mnuTestPrecompShaker" : "mnuTestPrecompNormal");
  ctx.Params(kParamDrivePrecompensation) = shaker ? 1.0f : 0.0f;
  // Follows the store, so that the control is set up with the pre-compensation just chosen.
  ReinitializeControl(ctx);
}

// The bounds stand in three places, the prompt, the check and the refusal text, and have to be
// changed together.
void TestDriveClick(RandomContext& ctx) {
  PromptSetting(ctx.dialogs,
                {"Enter the maximum ASD Level for the drive spectrum between 0.1 and 30.0; the "
                 "default value is 5",
                 kSetupTitle, NumberBounds::Between(0.1, 30),
                 RefusalBox{" The Number must be between 0.1 and 30.0.", " Out Of Bounds"}},
                ctx.Params(kParamDriveLimit));
}

void TestTitleClick(RandomContext& ctx) {
  // The prompt works on a copy of the label's text, and the label is written only when the entry
  // is accepted. The subtitles below are instead edited in place in the profile.
  std::string title = ctx.forms.Caption("lblTestTitle");
  if (PromptText(ctx.dialogs, "Enter a new Test title", "Test Title", title, kTitleLength)) {
    ctx.forms.SetCaption("lblTestTitle", title);
  }
}

void TestSubTitleClick(RandomContext& ctx, int which) {
  if (which == 1) {
    PromptText(ctx.dialogs, "Enter a new Test SubTitle #1, below the test title", "Test Title",
               ctx.state.profile.SubTitle1, kTitleLength);
  } else {
    PromptText(ctx.dialogs, "Enter a new Test SubTitle #2, below SubTitle #1", "Test Title",
               ctx.state.profile.SubTitle2, kTitleLength);
  }
}

void TestAutoPrintClick(RandomContext& ctx) { AutoToggle(ctx, "mnuTestAutoPrint", kParamAutoPrint); }
void TestAutoSaveClick(RandomContext& ctx) { AutoToggle(ctx, "mnuTestAutoSave", kParamAutoSave); }
void TestAutoExportClick(RandomContext& ctx) {
  AutoToggle(ctx, "mnuTestAutoExport", kParamAutoExport);
}

void TestDemoClick(RandomContext& ctx) {
  const bool demo = InvertMark(ctx.forms, "mnuTestDemo");
  BoardContext board = ctx.Board();
  // The choice is made before either branch runs, so what follows acts on the new mode. Going into
  // demo mode needs no card and goes straight to the set-up of the control.
  ChooseDemoMode(board, demo);
  if (demo) {
    ReinitializeControl(ctx);
    return;
  }
  // No tick runs on the card behind a box of its set-up before the control is set up for it.
  const PauseAndHoldTicks hold(ctx);
  // The cards were let go of, no card was ever opened, or a set-up failed: start the hardware
  // first, so that the cards are opened and set up (or a missing card is reported and demo
  // mode comes back) before anything drives them.
  if (ctx.board.MasterHandle == -1 || !ctx.board.CardsSetUp) StartHardware(board);
  // The start can bring demo mode back when a card is missing. The mark inverted at the top may
  // then be wrong, so it is synced before the control is set up.
  ctx.forms.SyncDemoMenu();
  // The ticks are still held here and go on only when the function returns, so the first one finds
  // the control ready.
  ReinitializeControl(ctx);
}

}  // namespace qor8
