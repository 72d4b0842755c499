// The menu marks as a view of the settings, the channel menus and the display channel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "random/engine/testing/random_test_support.h"
#include "random/ui/menu_state.h"

namespace qor8 {
namespace {

using MenuStateTest = testing::RandomEngineTest;

// One setting and the marks it must produce. Item names carry their index in parentheses, as the
// Forms port knows them.
struct MarkCase {
  int index;
  float value;
  std::vector<std::string> checked;
  std::vector<std::string> unchecked;
};

TEST_F(MenuStateTest, SettingsGiveTheirMarks) {
  // The rows cover one-of-many choices, on/off settings, bit masks and offset indices. For
  // example, 55 = 3 sets bits 0 and 1, hence items 0 and 1 but not 2; and 113 belongs to source
  // item 10, because 111 + 10 - 8 = 113.
  const std::vector<MarkCase> cases = {
      {0, 1, {"mnuTestControlManual"}, {"mnuTestControlAverage", "mnuTestControlExtremal"}},
      {3, 4, {"mnuProfileFilterBlack"}, {"mnuProfileFilterHamm", "mnuProfileFilterRect"}},
      {6, 3, {"mnuProfileFreq2000"}, {"mnuProfileFreq500", "mnuProfileFreq4000"}},
      {6, 0, {"mnuProfileFreq250"}, {"mnuProfileFreq500"}},  // from a file: the item not on offer
      {20, 0, {"mnuInputsRemote"}, {}},
      {20, 1, {}, {"mnuInputsRemote"}},
      {23, 5, {"mnuTestAbortControl", "mnuTestAbortCh3"}, {"mnuTestAbortCh2", "mnuTestAbortCh4"}},
      {35, 3, {}, {"mnuTestSpectral"}},
      {35, 1, {"mnuTestSpectral"}, {}},
      {55, 3, {"mnuViewAveResponse(0)", "mnuViewAveResponse(1)"}, {"mnuViewAveResponse(2)"}},
      {56, 0, {}, {"mnuViewTransferOut(0)", "mnuViewTransferOut(9)"}},
      {56, 10, {"mnuViewTransferOut(9)"}, {"mnuViewTransferOut(8)"}},
      {62, 1, {"mnuSystemSepsReversed"}, {"mnuSystemSepsEnglish"}},
      {68, 3, {"mnuProfileLines1600"}, {"mnuProfileLines200"}},
      {81, 2, {"mnuViewResponse(5)"}, {}},
      {113, 2, {"mnuInputsCurrent(10)"}, {"mnuInputsCurrent(9)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("Params(" + std::to_string(c.index) + ") = " + std::to_string(c.value));
    // Each mark starts opposite to the expected result, so a mark that ShowSettingsInMenus never
    // touches fails the case.
    for (const auto& name : c.unchecked) forms.SetChecked(name, true);
    for (const auto& name : c.checked) forms.SetChecked(name, false);
    // The context is shared by all cases, so earlier values stay in place; a repeated index such
    // as 20 or 56 simply overwrites its own.
    ctx.Params(c.index) = c.value;
    ShowSettingsInMenus(ctx);
    for (const auto& name : c.checked) EXPECT_TRUE(forms.Checked(name)) << name;
    for (const auto& name : c.unchecked) EXPECT_FALSE(forms.Checked(name)) << name;
  }
}

// Params(0) accepts 1 to 3 and Params(6) accepts 0 to 4, so 0 and 7 match no item. The marks and
// the scan rate set beforehand must survive.
TEST_F(MenuStateTest, AValueOutsideARowLeavesItsMarks) {
  forms.SetChecked("mnuTestControlExtremal", true);
  forms.SetChecked("mnuProfileFreq1000", true);
  ctx.board.SampleRate = 2560;
  ctx.Params(0) = 0;
  ctx.Params(6) = 7;
  ShowSettingsInMenus(ctx);
  EXPECT_TRUE(forms.Checked("mnuTestControlExtremal"));
  EXPECT_TRUE(forms.Checked("mnuProfileFreq1000"));
  EXPECT_EQ(ctx.board.SampleRate, 2560);
  // Back within the row, the same call must update the scan rate again.
  ctx.Params(6) = 3;
  ShowSettingsInMenus(ctx);
  EXPECT_EQ(ctx.board.SampleRate, 5120);
}

TEST_F(MenuStateTest, DemoModeChecksItsItemAndEightResponses) {
  ctx.state.run.DemoMode = 1;
  // These are the response settings of channels 1 to 8. A value of 1 leaves a response unchecked,
  // so the marks expected below can come only from demo mode.
  for (int i : {47, 48, 49, 50, 80, 81, 82, 83}) ctx.Params(i) = 1;
  ShowSettingsInMenus(ctx);
  EXPECT_TRUE(forms.Checked("mnuTestDemo"));
  EXPECT_EQ(ctx.board.EightChannelFlag, 1);
  for (int k = 0; k < 8; ++k) EXPECT_TRUE(forms.Checked("mnuViewResponse(" + std::to_string(k) + ")"));

  // Neither 0 nor 1: the sync must treat it as off and store a clean 0.
  ctx.state.run.DemoMode = 0.5f;
  SyncDemoMenu(ctx);
  EXPECT_EQ(ctx.state.run.DemoMode, 0);
  EXPECT_FALSE(forms.Checked("mnuTestDemo"));
}

// Takes the flags through eight, sixteen and four channels in one run, so items enabled by an
// earlier step must be disabled again.
TEST_F(MenuStateTest, ActiveChannelsEnableTheirItems) {
  ctx.board.EightChannelFlag = 1;
  ctx.board.SlaveBoardFlag = 0;
  ShowActiveChannelMenus(forms, ctx.board);
  EXPECT_TRUE(forms.Checked("mnuSystemActiveChannels8"));
  EXPECT_TRUE(forms.Enabled("mnuViewTransferOut(7)"));
  // Item indices start at 0, so index 8 is the ninth channel, the first one beyond eight.
  EXPECT_FALSE(forms.Enabled("mnuInputsSens(8)"));
  EXPECT_FALSE(forms.Enabled("mnuViewChannelsUpper"));

  // EightChannelFlag is still 1 here; sixteen channels need both flags.
  ctx.board.SlaveBoardFlag = 1;
  ShowActiveChannelMenus(forms, ctx.board);
  EXPECT_TRUE(forms.Checked("mnuSystemActiveChannels16"));
  EXPECT_FALSE(forms.Checked("mnuSystemActiveChannels8"));
  EXPECT_TRUE(forms.Enabled("mnuViewWave(15)"));

  ctx.board.EightChannelFlag = 0;
  ctx.board.SlaveBoardFlag = 0;
  ShowActiveChannelMenus(forms, ctx.board);
  EXPECT_TRUE(forms.Checked("mnuSystemActiveChannels4"));
  EXPECT_FALSE(forms.Enabled("mnuSystemCalGain(4)"));
}

TEST_F(MenuStateTest, DisplayChannelWrapsWithTheActiveChannels) {
  // Each case gives the two flags, the channel before the step and the one after. The third
  // crosses from 8 to 9 without wrapping, and the last shows that the slave flag alone still wraps
  // at 4.
  struct Case { int eight, slave, from, to; };
  for (const Case c : {Case{0, 0, 4, 1}, Case{1, 0, 8, 1}, Case{1, 1, 8, 9}, Case{1, 1, 16, 1},
                       Case{0, 1, 4, 1}}) {
    ctx.board.EightChannelFlag = static_cast<std::int16_t>(c.eight);
    ctx.board.SlaveBoardFlag = static_cast<std::int16_t>(c.slave);
    ctx.state.levels.DisplayChannel = static_cast<std::int16_t>(c.from);
    StepDisplayChannel(ctx);
    EXPECT_EQ(ctx.state.levels.DisplayChannel, c.to) << c.eight << c.slave << c.from;
    EXPECT_EQ(forms.Caption("lblChannel"), "CH#" + std::to_string(c.to));
  }
}

TEST_F(MenuStateTest, EditionNineLeavesTheCaption) {
  forms.SetCaption("frmTam", "design");
  // One code below the range with captions and two above it.
  for (std::int16_t code : {0, 9, 13}) {
    SetEditionCaption(forms, code);
    EXPECT_EQ(forms.Caption("frmTam"), "design");
  }
}

}  // namespace
}  // namespace qor8
