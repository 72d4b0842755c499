// The Profile Setup menu: the frequency range with its plot step and scan rate, the lines of
// resolution, the FFT window and the clipping-ratio prompt, each with its marks and with the
// engine re-initialised only where the setting asks for it.
#include "random/ui/profile_setup_menu.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/number_format.h"
#include "random/engine/random_settings.h"
#include "random/engine/startup.h"
#include "random/engine/testing/random_test_support.h"

namespace qor8 {
namespace {

class ProfileSetupMenuTest : public testing::RandomEngineTest {
 protected:
  ProfileSetupMenuTest() {
    StartProgram(ctx);
    ctx.state.run.DemoMode = 1;
  }
  void Forget() {
    view.calls.clear();
    forms.calls.clear();
    dialogs.messages.clear();
  }
  // A re-initialisation shows the settings in the menus again.
  int Reinitialisations() const { return forms.Calls("ShowSettingsInMenus"); }
  // The one checked item of a group, -1 when none or more than one is checked.
  template <std::size_t N>
  int CheckedItem(const std::array<std::string_view, N>& items) const {
    int found = -1;
    for (std::size_t i = 0; i < N; ++i) {
      if (!forms.Checked(items[i])) continue;
      if (found != -1) return -1;
      found = static_cast<int>(i);
    }
    return found;
  }
  void StartRunning() {
    ctx.state.run.Running = 1;
    ctx.state.run.DriveStarted = 1;
  }
};

// A new range sets the plot step, the range and the scan rate, and re-initialises the engine,
// which stops a running test.
TEST_F(ProfileSetupMenuTest, EachRangeSetsItsStepRangeAndScanRate) {
  const struct {
    int item, from;
    float step, scanRate;
  } cases[] = {{0, 1, 1, 1280}, {1, 0, 1, 1280}, {2, 3, 2, 2560}, {3, 4, 3, 5120}, {4, 2, 4, 10240}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    ctx.Params(kParamFrequencyRange) = static_cast<float>(c.from);
    ctx.Params(kParamXAxisRange) = 0;
    ctx.board.SampleRate = 999;
    for (const auto item : kRangeItems) forms.SetChecked(item, true);
    StartRunning();
    Forget();
    ProfileFreqClick(ctx, c.item);
    EXPECT_EQ(CheckedItem(kRangeItems), c.item);
    EXPECT_EQ(ctx.Params(kParamXAxisRange), c.step);
    EXPECT_EQ(ctx.Params(kParamFrequencyRange), static_cast<float>(c.item));
    EXPECT_EQ(ctx.board.SampleRate, c.scanRate);
    EXPECT_EQ(Reinitialisations(), 1);
    EXPECT_EQ(ctx.state.run.Running, 0.0f);
    EXPECT_EQ(ctx.state.run.DriveStarted, 0.0f);
    ASSERT_FALSE(view.calls.empty());
    EXPECT_EQ(view.calls.front(), "RefreshPlot");
  }
}

// The range in force still resets the plot's X zoom and redraws, and nothing else: the test
// runs on at the scan rate it has.
TEST_F(ProfileSetupMenuTest, TheRangeInForceResetsTheZoomOnly) {
  const struct {
    int item;
    float step;
  } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    ctx.Params(kParamFrequencyRange) = static_cast<float>(c.item);
    ctx.Params(kParamXAxisRange) = 0;
    ctx.board.SampleRate = 999;
    StartRunning();
    Forget();
    ProfileFreqClick(ctx, c.item);
    EXPECT_EQ(CheckedItem(kRangeItems), c.item);
    EXPECT_EQ(ctx.Params(kParamXAxisRange), c.step);
    EXPECT_EQ(ctx.board.SampleRate, 999.0f);
    EXPECT_EQ(view.calls, std::vector<std::string>{"RefreshPlot"});
    EXPECT_EQ(Reinitialisations(), 0);
    EXPECT_EQ(ctx.state.run.Running, 1.0f);
  }
}

// Every lines item re-initialises the engine, the one in force too, and the engine then
// analyses with that many lines.
TEST_F(ProfileSetupMenuTest, EachLinesItemSetsItsCountAndReinitialises) {
  const struct {
    int item;
    int lineCount;
  } cases[] = {{0, 200}, {1, 400}, {2, 800}, {3, 1600}, {3, 1600}, {1, 400}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    StartRunning();
    Forget();
    ProfileLinesClick(ctx, c.item);
    EXPECT_EQ(CheckedItem(kLinesItems), c.item);
    EXPECT_EQ(ctx.Params(kParamLines), static_cast<float>(c.item));
    EXPECT_EQ(ctx.state.spectra.LineCount, c.lineCount);
    EXPECT_EQ(Reinitialisations(), 1);
    EXPECT_EQ(ctx.state.run.Running, 0.0f);
    ASSERT_FALSE(view.calls.empty());
    EXPECT_EQ(view.calls.front(), "RefreshPlot");
  }
}

// A new window rebuilds the window table and nothing else runs: no redraw, no re-initialisation,
// the averages kept. The window in force changes only the marks.
TEST_F(ProfileSetupMenuTest, EachWindowItemBuildsItsTableOnlyOnAChange) {
  const struct {
    int code;
    int item;  // in kFilterItems
    bool change;
  } cases[] = {{1, 0, true}, {1, 0, false}, {2, 1, true}, {3, 2, true}, {4, 3, true}, {4, 3, false}};
  ctx.Params(kParamWindow) = 4;
  ctx.state.spectra.AverageCounts(1) = 7;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    StartRunning();
    Forget();
    ctx.state.spectra.WindowTable(5) = -1;  // no window has a negative weight
    ProfileFilterClick(ctx, c.code);
    EXPECT_EQ(CheckedItem(kFilterItems), c.item);
    EXPECT_EQ(ctx.Params(kParamWindow), static_cast<float>(c.code));
    EXPECT_EQ(ctx.state.spectra.WindowTable(5) >= 0, c.change);
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(Reinitialisations(), 0);
    EXPECT_EQ(ctx.state.spectra.AverageCounts(1), 7.0f);
    EXPECT_EQ(ctx.state.run.Running, 1.0f);
  }
}

TEST_F(ProfileSetupMenuTest, ClippingRatioTakesOneToFour) {
  const char* const kRefusal = " The Number must be between 1 and 4.";
  const struct {
    std::optional<std::string> answer;
    float held;
    const char* refusal;
  } cases[] = {{"1", 1, nullptr},   {"0.5", 1, kRefusal}, {"4", 4, nullptr},
               {"5", 4, kRefusal},  {"2.5", 2.5f, nullptr}, {"", 2.5f, nullptr},
               {std::nullopt, 2.5f, nullptr}, {"0", 2.5f, kRefusal}, {"4.01", 2.5f, kRefusal}};
  ctx.Params(kParamClipRatio) = 3;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer.value_or("(cancel)"));
    Forget();
    dialogs.inputBoxes.clear();
    const float before = ctx.Params(kParamClipRatio);
    dialogs.QueueInput(c.answer);
    ProfileClipClick(ctx);
    ASSERT_EQ(dialogs.inputBoxes.size(), 1u);
    EXPECT_EQ(dialogs.inputBoxes[0].prompt, "Enter the Clipping Ratio from 1 to 4");
    EXPECT_EQ(dialogs.inputBoxes[0].title, "Profile Setup Parameters");
    EXPECT_EQ(dialogs.inputBoxes[0].defaultText, GeneralText(before));
    EXPECT_EQ(ctx.Params(kParamClipRatio), c.held);
    if (c.refusal) {
      ASSERT_EQ(dialogs.messages.size(), 1u);
      EXPECT_EQ(dialogs.messages[0].text, c.refusal);
      EXPECT_EQ(dialogs.messages[0].title, " Out Of Bounds");
    } else {
      EXPECT_TRUE(dialogs.messages.empty());
    }
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(Reinitialisations(), 0);
  }
}

}  // namespace
}  // namespace qor8
