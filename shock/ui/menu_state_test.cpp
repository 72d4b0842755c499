/*
 * Checks the menu synchronisation on the engine fixture's context and forms. A table of setting,
 * value and expected marks drives the single-setting cases, each starting from the opposite marks.
 * Separate tests cover values that match no code, the run controls, the active channel count and
 * demo mode. Expected item names and parameter indices are written out as literals, so a change to
 * either in the menus must be made here too.
 */
#include "shock/ui/menu_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/testing/case_names.h"
#include "shock/engine/testing/shock_test_support.h"

namespace qor8 {
namespace {

using testing::PrintTo;

using testing::ShockEngineTest;

// One setting, its value, and the marks it must leave checked and unchecked.
struct MarkCase {
  // Becomes part of the test's name, so it has to be unique in its table and made of letters and
  // digits.
  const char* name;
  // Index into Params; 118, for example, is channel 16's current source.
  int index;
  float value;
  std::vector<std::string> checked;
  std::vector<std::string> unchecked;
};

class ShowSettingsInMenusTest : public ShockEngineTest,
                                public ::testing::WithParamInterface<MarkCase> {};

TEST_P(ShowSettingsInMenusTest, MarksFollowTheSetting) {
  const MarkCase& c = GetParam();
  // Every item marked first, so an unchecked expectation proves the routine cleared it and a
  // checked one that it set or left it.
  for (const auto& item : c.unchecked) forms.SetChecked(item, true);
  // The expected marks start cleared, so the routine itself has to set them. A case with an empty
  // unchecked list, such as RemoteOn, still proves something this way.
  for (const auto& item : c.checked) forms.SetChecked(item, false);
  ctx.Params(c.index) = c.value;
  ShowSettingsInMenus(ctx);
  for (const auto& item : c.checked) EXPECT_TRUE(forms.Checked(item)) << item;
  for (const auto& item : c.unchecked) EXPECT_FALSE(forms.Checked(item)) << item;
}

// Each case gives index, value, marks expected on and marks expected off; items of a group that
// are not listed go untested. For example, 7 at index 54 is beyond the load range, is held to code
// 2 and so must mark mnuTestComp3.
INSTANTIATE_TEST_SUITE_P(
    Table, ShowSettingsInMenusTest,
    ::testing::Values(
        MarkCase{"Manual", 0, 1, {"mnuTestControlManual"}, {"mnuTestControlAuto", "mnuTestControlTransient"}},
        MarkCase{"ControlModeMatchingNoCode", 0, 3, {}, {"mnuTestControlAuto", "mnuTestControlManual", "mnuTestControlTransient"}},
        MarkCase{"Negative", 4, 2, {"mnuShockPolarityNeg"}, {"mnuShockPolarityPos"}},
        MarkCase{"Positive", 4, 1, {"mnuShockPolarityPos"}, {"mnuShockPolarityNeg"}},
        MarkCase{"Trapezoid", 1, 5, {"mnuShockShapeTrap"}, {"mnuShockShapeHalfsine", "mnuShockShapeTriangle", "mnuShockShapeSineBurst"}},
        MarkCase{"Repetitive", 5, 2, {"mnuShockRepRep"}, {"mnuShockRepSingle"}},
        MarkCase{"Rate1024", 13, 4, {"mnuShockSample1024"}, {"mnuShockSample128", "mnuShockSample512"}},
        // What the pulse is made from is marked as the pulse uses it: a code beyond its range
        // is the default.
        MarkCase{"RateAboveIs512", 13, 9, {"mnuShockSample512"}, {"mnuShockSample128", "mnuShockSample1024"}},
        MarkCase{"RateBelowIs512", 13, 0, {"mnuShockSample512"}, {"mnuShockSample128", "mnuShockSample256"}},
        MarkCase{"ShapeBelowIsHalfSine", 1, 0, {"mnuShockShapeHalfsine"}, {"mnuShockShapeTrap"}},
        MarkCase{"PolarityBelowIsPositive", 4, 0, {"mnuShockPolarityPos"}, {"mnuShockPolarityNeg"}},
        MarkCase{"LoadAboveIsNormal", 54, 7, {"mnuTestComp3"}, {"mnuTestComp1", "mnuTestComp5"}},
        MarkCase{"Ch2SourceOn", 12, 2, {"mnuInputsCurrent(1)"}, {}},
        MarkCase{"Ch9SourceOff", 111, 1, {}, {"mnuInputsCurrent(8)"}},
        MarkCase{"Ch16SourceOn", 118, 2, {"mnuInputsCurrent(15)"}, {}},
        MarkCase{"RemoteOn", 23, 1, {"mnuInputsRemote"}, {}},
        MarkCase{"Hybrid", 22, 2, {"mnuSystemUnitsHybrid"}, {"mnuSystemUnitsEnglish", "mnuSystemUnitsMetric"}},
        MarkCase{"VelocityShown", 25, 2, {"mnuViewVel"}, {}},
        MarkCase{"ManualCompensation", 32, 1, {"mnuShockCompManual"}, {"mnuShockCompAuto"}},
        MarkCase{"HeavyLoad", 54, 3, {"mnuTestComp4"}, {"mnuTestComp1", "mnuTestComp5"}},
        MarkCase{"AutoExport", 60, 1, {"mnuTestAutoExport"}, {}},
        MarkCase{"SeparatorsHalfway", 62, 0.5f, {}, {"mnuSystemSepsEnglish", "mnuSystemSepsReversed"}},
        MarkCase{"PlotWhite", 53, 1, {"mnuViewPlotColorWhite"}, {"mnuViewPlotColorBlack"}},
        MarkCase{"PciCard", 65, 1, {"mnuSystemInterfacePCI"}, {"mnuSystemInterfaceDIO", "mnuSystemInterfaceUSB"}}),
    testing::CaseName());

// Two kinds of value meet here. Shape 9 is kept by the range check but has no menu code, so its
// group keeps the marks set beforehand. The values 2.5 and 1.5 are replaced by the defaults 3 and
// 1, so those groups are marked afresh.
TEST_F(ShockEngineTest, ValuesMatchingNoCodeLeaveTheirGroups) {
  forms.SetChecked("mnuShockShapeTrap", true);
  forms.SetChecked("mnuShockShapeCustom", true);
  forms.SetChecked("mnuShockSample256", true);
  forms.SetChecked("mnuShockPolarityPos", true);
  ctx.Params(1) = 9;      // custom shape
  ctx.Params(13) = 2.5f;  // between the codes: the default code 3 is in force, and shown
  ctx.Params(4) = 1.5f;   // between the codes: positive, the default
  ShowSettingsInMenus(ctx);
  EXPECT_TRUE(forms.Checked("mnuShockShapeTrap"));
  EXPECT_TRUE(forms.Checked("mnuShockShapeCustom"));
  // The mark set beforehand has to go, which shows that 2.5 led to the default and did not leave
  // the group alone.
  EXPECT_FALSE(forms.Checked("mnuShockSample256"));
  EXPECT_TRUE(forms.Checked("mnuShockSample512"));
  EXPECT_TRUE(forms.Checked("mnuShockPolarityPos"));
}

TEST_F(ShockEngineTest, RunControlsAndDemoMarkGoBackToTheirIdleLook) {
  forms.SetChecked("mnuRunStart", true);
  // Red differs from the idle black, so the black read back below can only come from the call.
  forms.SetForeColor("cmdStart", Rgb{255, 0, 0});
  forms.SetVisible("imgSine", true);
  // With the flag at 1 the demo mark must come on in the same call that clears the run marks.
  ctx.state.run.DemoMode = 1;
  ShowSettingsInMenus(ctx);
  EXPECT_FALSE(forms.Checked("mnuRunStart"));
  EXPECT_EQ(forms.ForeColor("cmdStart"), (Rgb{0, 0, 0}));
  EXPECT_TRUE(forms.Visible("imgSine"));  // the lamp is not the menus'
  EXPECT_TRUE(forms.Checked("mnuTestDemo"));
}

// Pairs the two board flags with the count they must produce: 0 and 0 give 4 channels, 1 and 0
// give 8, 1 and 1 give 16.
struct ChannelCase {
  const char* name;
  int channels;
  std::int16_t eight, slave;
};

class ShowActiveChannelMenusTest : public ShockEngineTest,
                                   public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(ShowActiveChannelMenusTest, ChecksTheCountAndEnablesTheChannelsInUse) {
  const ChannelCase c = GetParam();
  BoardState board;
  board.EightChannelFlag = c.eight;
  board.SlaveBoardFlag = c.slave;
  ShowShockChannelMenus(forms, board);
  // Each of the three items is compared, so a second mark left on fails as well as a missing one.
  for (int count : {4, 8, 16}) {
    EXPECT_EQ(forms.Checked("mnuSystemActiveChannels" + std::to_string(count)), count == c.channels);
  }
  for (const char* array : {"mnuSystemCalGain", "mnuInputsCurrent", "mnuInputsSens", "mnuViewResponse"}) {
    for (int n = 1; n <= 16; ++n) {
      // Channel n has item n - 1. With 8 channels, items 0 to 7 must be enabled and 8 to 15
      // disabled, in all four arrays.
      EXPECT_EQ(forms.Enabled(ItemName(array, n - 1)), n <= c.channels) << array << n;
    }
  }
  // The lower and upper groups can be chosen only with 16 channels; with 4 or 8 both are disabled
  // and All stays available.
  EXPECT_EQ(forms.Enabled("mnuViewChannelsUpper"), c.channels == 16);
  EXPECT_EQ(forms.Enabled("mnuViewChannelsLower"), c.channels == 16);
  EXPECT_TRUE(forms.Enabled("mnuViewChannelsAll"));
}

INSTANTIATE_TEST_SUITE_P(Counts, ShowActiveChannelMenusTest,
                         ::testing::Values(ChannelCase{"Four", 4, 0, 0}, ChannelCase{"Eight", 8, 1, 0},
                                           ChannelCase{"Sixteen", 16, 1, 1}),
                         testing::CaseName());

TEST_F(ShockEngineTest, SyncDemoMenuClearsAnythingButDemoOn) {
  // Neither off nor on: only an exact 1 counts as demo mode, so 0.5 must be written back as 0 and
  // the mark cleared. The second half repeats the call with 1, where the mark must stay.
  ctx.state.run.DemoMode = 0.5f;
  forms.SetChecked("mnuTestDemo", true);
  SyncDemoMenu(ctx);
  EXPECT_EQ(ctx.state.run.DemoMode, 0);
  EXPECT_FALSE(forms.Checked("mnuTestDemo"));
  ctx.state.run.DemoMode = 1;
  forms.SetChecked("mnuTestDemo", true);
  SyncDemoMenu(ctx);
  EXPECT_TRUE(forms.Checked("mnuTestDemo"));
}

}  // namespace
}  // namespace qor8
