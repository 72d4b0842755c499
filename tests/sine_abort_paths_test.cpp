// Qor8Jov's abort paths on the simulated card during a dwell: the remote abort input, an
// over-test the servo cannot take out, a driver failure and 16 Input Channels chosen with one
// card. Each leaves the amplitude word 0 on the card before any box appears, and the next
// command through the mailbox drives again.

#include <algorithm>
#include <cstdlib>
#include <string>

#include "sine/engine/sine_settings.h"
#include "tests/sine_program_fixture.h"

namespace qor8 {
namespace {

constexpr int kAbortInputLow = 0xFF & ~2;  // port C bit 1, active low

struct AbortPath {
  const char* name;
  testing::SimScenario card;
  const char* gainStep;  // DAQX_SIM_GAIN_STEP, or nullptr
  bool pullAbortInput;   // the remote abort input falls after 3 s
  const char* boxText;   // the box the path shows first, or nullptr for none
  float testInProgress;  // after the path: the abort ends the test, a failure only pauses it
};

void PrintTo(const AbortPath& path, std::ostream* out) { *out << path.name; }

class SineBoxesTest : public testing::SineProgramTest {
 protected:
  // The last amplitude word the card latched, at the moment each box appears.
  void WatchBoxes() {
    dialogs.onMessage = [this](const ShownMessageBox& box) {
      shown.push_back(box.text);
      wordsWhenShown.push_back(LastAmplitudeWord());
    };
  }

  std::vector<std::string> shown;
  std::vector<int> wordsWhenShown;
};

class SineAbortPathTest : public SineBoxesTest, public ::testing::WithParamInterface<AbortPath> {};

// A dwell at the profile's 5 Hz start with the remote inputs on: the servo is slow there, so a
// rig gain step outlasts it.
TEST_P(SineAbortPathTest, DriveIsOffBeforeTheBoxAndTheNextCommandWorks) {
  const AbortPath& path = GetParam();
  if (path.gainStep) setenv("DAQX_SIM_GAIN_STEP", path.gainStep, 1);
  UseSim(path.card);
  unsetenv("DAQX_SIM_GAIN_STEP");
  WriteDefaultProfile([](SineContext& ctx) {
    ctx.Params(kSineSoftwareRemote) = 1;
    ctx.Params(kSineHardwareRemote) = 2;
  });
  Launch();
  ASSERT_EQ(Ctx().state.run.DemoMode, 0.0f);
  WatchBoxes();
  const std::size_t boxesAtStart = shown.size();

  PostMailbox("1");
  int passes = 0;
  while (shown.size() == boxesAtStart && (passes == 0 || Ctx().state.run.ServoRunning == 1.0f) && passes < 400) {
    Pass();
    ++passes;
    if (passes == 30 && path.pullAbortInput) testing::SetSimulatedPortC(kAbortInputLow);
  }
  const std::vector<int> words = AmplitudeWords();
  ASSERT_GT(*std::max_element(words.begin(), words.end()), 0) << "the drive never came on";
  EXPECT_EQ(Ctx().state.run.ServoRunning, 0.0f) << "still running after " << passes << " passes";
  EXPECT_EQ(Ctx().state.run.TestInProgress, path.testInProgress);
  EXPECT_EQ(LastAmplitudeWord(), 0);
  EXPECT_TRUE(Frm().Checked("mnuRunServoOff"));
  if (path.boxText) {
    ASSERT_GT(shown.size(), boxesAtStart) << "no box";
    EXPECT_EQ(shown[boxesAtStart].rfind(path.boxText, 0), 0u) << shown[boxesAtStart];
    EXPECT_EQ(wordsWhenShown[boxesAtStart], 0) << "the shaker was still driven when the box appeared";
  } else {
    EXPECT_EQ(shown.size(), boxesAtStart);
  }

  // The operator reads the box for 5 s (the readings of the last 2 s, which the over-test
  // check smooths, die away meanwhile): the drive stays off; then Servo On drives again.
  testing::SetSimulatedPortC(0xFF);
  for (int pass = 0; pass < 50; ++pass) Pass();
  EXPECT_EQ(LastAmplitudeWord(), 0);
  EXPECT_EQ(Ctx().state.run.ServoRunning, 0.0f);
  const std::size_t boxes = shown.size();
  PostMailbox("1");
  for (int pass = 0; pass < 30; ++pass) Pass();
  EXPECT_EQ(Ctx().state.run.ServoRunning, 1.0f);
  EXPECT_GT(LastAmplitudeWord(), 0);
  EXPECT_EQ(shown.size(), boxes) << shown.back();
}

// 16 Input Channels chosen while the servo runs on the only card: the test ends with the drive
// off, and the set-up for sixteen channels says plainly that the second card is not there, once,
// instead of the driver's invalid-handle error; demo mode comes and shows.
TEST_F(SineBoxesTest, SixteenChannelsWithoutASecondCardSaySoOnce) {
  UseSim({.cards = 1});
  WriteDefaultProfile([](SineContext& ctx) { ctx.Params(kSineSoftwareRemote) = 1; });
  Launch();
  ASSERT_EQ(Ctx().state.run.DemoMode, 0.0f);
  WatchBoxes();
  PostMailbox("1");
  for (int pass = 0; pass < 20; ++pass) Pass();
  ASSERT_EQ(Ctx().state.run.ServoRunning, 1.0f);
  ASSERT_GT(LastAmplitudeWord(), 0);
  ASSERT_TRUE(shown.empty()) << shown.front();

  Trigger("mnuSystemActiveChannels16");
  for (int pass = 0; pass < 20; ++pass) Pass();
  ASSERT_EQ(shown.size(), 1u) << shown.back();
  EXPECT_EQ(shown[0], " Second Daq1000 installed, but not connected to computer or not turned on!");
  EXPECT_EQ(wordsWhenShown[0], 0) << "the shaker was still driven when the box appeared";
  EXPECT_EQ(LastAmplitudeWord(), 0);
  EXPECT_EQ(Ctx().state.run.DemoMode, 1.0f);
  EXPECT_TRUE(Frm().Checked("mnuRunDemo"));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SineAbortPathTest,
    ::testing::Values(AbortPath{"RemoteAbortInput", {.cards = 1}, nullptr, true, nullptr, 0.0f},
                      AbortPath{"OverTest", {.cards = 1}, "20:4", false, " OVER-TEST ", 0.0f},
                      AbortPath{"DriverFailure", {.cards = 1, .fail = "daqAdcTransferGetStat:7:60"}, nullptr, false,
                                "DaqX Error : 7", 1.0f}),
    [](const ::testing::TestParamInfo<AbortPath>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qor8
