/*
 * Sends single characters to the key handler and checks what each one changed: the calls a
 * recording display received, the run state, or the count of channel steps on the forms. The tests
 * work in demo mode with default parameters and start no hardware.
 */
#include "random/engine/key_commands.h"

#include <gtest/gtest.h>

#include "random/engine/random_settings.h"
#include "random/engine/spectral_lines.h"
#include "random/engine/testing/random_test_support.h"

namespace qor8 {
namespace {

// Records the Y-axis keys the display gets, beside the fixture's recorder.
class AxisKeys : public testing::RecordingDisplayAndReport {
 public:
  // These go into the same list as the calls the base class records, so one comparison covers
  // zoom, axis and refresh keys.
  void StepYmaxUp() override { calls.push_back("StepYmaxUp"); }
  void StepYmaxDown() override { calls.push_back("StepYmaxDown"); }
  void StepYminUp() override { calls.push_back("StepYminUp"); }
  void StepYminDown() override { calls.push_back("StepYminDown"); }
};

class KeyCommandsTest : public testing::RandomEngineTest {
 protected:
  KeyCommandsTest() {
    SetDefaultParameters(ctx);
    ApplySpectralLines(ctx.state.spectra, ctx.Params);
    ctx.state.run.DemoMode = 1;
    // From here the display calls land in `axis` instead of the fixture's own recorder. The cast
    // settles which of its bases `Attach` is given.
    ctx.Attach(static_cast<RandomDisplay&>(axis));
  }
  AxisKeys axis;
};

TEST_F(KeyCommandsTest, DisplayKeysAreCaseSensitive) {
  const std::pair<char, const char*> cases[] = {
      {'X', "ZoomXaxisIn"}, {'x', "ZoomXaxisOut"}, {'Y', "StepYmaxUp"},   {'y', "StepYmaxDown"},
      {'Z', "StepYminUp"},  {'z', "StepYminDown"}, {'J', "RefreshPlot"},  {'j', "RefreshPlot"}};
  for (const auto& [key, call] : cases) {
    SCOPED_TRACE(key);
    axis.calls.clear();
    HandleKeyCommand(ctx, key);
    // Compares the whole list, so a key that also set off a second display call would fail.
    EXPECT_EQ(axis.calls, (std::vector<std::string>{call}));
  }
}

TEST_F(KeyCommandsTest, CommandLettersInEitherCase) {
  for (const char key : {'S', 's'}) {
    // Reset for each case, so the lower-case start has to set it again by itself.
    ctx.state.run.Running = 0;
    HandleKeyCommand(ctx, key);
    EXPECT_EQ(ctx.state.run.Running, 1.0f);
  }
  HandleKeyCommand(ctx, 'h');
  EXPECT_EQ(ctx.state.run.EqualizeFlag, 0.0f);
  HandleKeyCommand(ctx, 'E');
  EXPECT_EQ(ctx.state.run.EqualizeFlag, 1.0f);
  // The steps from here build on each other: pause clears `Running`, restart sets it, and stop
  // clears it again, so their order matters.
  HandleKeyCommand(ctx, 'p');
  EXPECT_EQ(ctx.state.run.Running, 0.0f);
  HandleKeyCommand(ctx, 'R');
  EXPECT_EQ(ctx.state.run.Running, 1.0f);
  HandleKeyCommand(ctx, 'o');
  EXPECT_EQ(ctx.state.run.Running, 0.0f);
  HandleKeyCommand(ctx, 'f');
  EXPECT_EQ(ctx.state.run.FullTestFlag, 1.0f);
  ctx.state.spectra.AverageCounts(1) = 4;
  HandleKeyCommand(ctx, 'c');
  EXPECT_EQ(ctx.state.spectra.AverageCounts(1), 0.0f);
  ctx.state.levels.LevelFactor = 3;
  HandleKeyCommand(ctx, 'a');
  EXPECT_EQ(ctx.state.levels.LevelFactor, 1.0f);
  // Set by the full-test key above, so the abort has to clear it.
  EXPECT_EQ(ctx.state.run.FullTestFlag, 0.0f);
  HandleKeyCommand(ctx, 't');
  HandleKeyCommand(ctx, 'T');
  EXPECT_EQ(forms.Calls("StepDisplayChannel"), 2);
}

TEST_F(KeyCommandsTest, OtherKeysDoNothing) {
  // Letters without a command, a digit, a space and a control character, then two codes outside
  // ASCII: 0xE9 is above 127 and -1 is negative.
  for (const int key : {int{'B'}, int{'b'}, int{'1'}, int{' '}, int{'\r'}, 0xE9, -1}) {
    HandleKeyCommand(ctx, static_cast<std::int16_t>(key));
  }
  EXPECT_TRUE(axis.calls.empty());
  EXPECT_EQ(ctx.state.run.Running, 0.0f);
  EXPECT_EQ(forms.Calls("StepDisplayChannel"), 0);
}

}  // namespace
}  // namespace qor8
