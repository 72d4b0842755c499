// Qor8Jov's drive against the simulated card's log where the frequency, the inputs or a box
// could leave it unsupervised: a frequency set far from the one the drive was found at, an
// operator's box open while the test runs, block reads that fail for good, and remote starts
// behind a box.

#include <QAction>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "sine/engine/abort_supervision.h"
#include "sine/engine/sine_settings.h"
#include "sine/ui/profile_editor.h"
#include "sine/ui/run_controls.h"
#include "tests/sine_program_fixture.h"

namespace qor8 {
namespace {

constexpr float kHeldHz = 918.3f;
constexpr int kMinimumWord = 0;  // the minimum drive, 0.0001 of full scale
constexpr int kAbortInputLow = 0xFF & ~2;
constexpr int kServoOnInputLow = 0xFF & ~1;

class SineDriveSafetyTest : public testing::SineProgramTest {
 protected:
  void LaunchOnCard(const testing::SimScenario& card = {.cards = 1}) {
    UseSim(card);
    WriteDefaultProfile([](SineContext& ctx) {
      ctx.Params(kSineSoftwareRemote) = 1;
      ctx.Params(kSineHardwareRemote) = 2;
    });
    Launch();
    ASSERT_EQ(Ctx().state.run.DemoMode, 0.0f);
  }

  // Servo on through the mailbox at `hz`, held there until the drive has settled.
  void ServoOnAt(float hz) {
    Ctx().state.run.Frequency = hz;
    Pass();
    PostMailbox("1");
    for (int pass = 0; pass < 80; ++pass) Pass();
    ASSERT_EQ(Ctx().state.run.ServoRunning, 1.0f);
    ASSERT_GT(LastAmplitudeWord(), 100) << "the drive never came up at " << hz << " Hz";
  }

  // The amplitude words latched after the oscillator first left `oldWord`, from log line `from` on.
  std::vector<int> WordsAfterFrequencyLeft(std::size_t from, int oldWord) const {
    const std::vector<std::string> log = SimLog();
    std::vector<int> words;
    bool moved = false;
    for (std::size_t i = from; i < log.size(); ++i) {
      const std::string& line = log[i];
      if (line.rfind("REG16 0 ", 0) == 0 && std::stoi(line.substr(8)) != oldWord) moved = true;
      if (moved && line.rfind("REG24 0 0 ", 0) == 0) words.push_back(std::stoi(line.substr(10)));
    }
    return words;
  }

  std::vector<int> shownWords;  // the last amplitude word as each box appeared
};

struct FarStep {
  const char* name;
  void (*apply)(testing::SineProgramTest&, SineContext&);
};

void PrintTo(const FarStep& step, std::ostream* out) { *out << step.name; }

class SineFarStepTest : public SineDriveSafetyTest, public ::testing::WithParamInterface<FarStep> {};

// A drive found at 918 Hz is not put onto a frequency far below it: the first word there is the
// minimum's, then the servo brings the level up from the new frequency's own measurements and
// the test goes on without an abort.
TEST_P(SineFarStepTest, DriveStartsAgainFromItsMinimum) {
  LaunchOnCard();
  ServoOnAt(kHeldHz);
  const int oldWord = static_cast<int>(kHeldHz * 8.192f);
  const std::size_t mark = SimLog().size();
  GetParam().apply(*this, Ctx());
  for (int pass = 0; pass < 60; ++pass) Pass();

  const std::vector<int> words = WordsAfterFrequencyLeft(mark, oldWord);
  ASSERT_FALSE(words.empty());
  EXPECT_EQ(words.front(), kMinimumWord);
  EXPECT_GT(*std::max_element(words.begin(), words.end()), words.front()) << "the servo never brought it up";
  EXPECT_LT(Ctx().state.run.Frequency, 100.0f);
  EXPECT_EQ(Ctx().state.run.ServoRunning, 1.0f);
  EXPECT_EQ(Ctx().state.run.AbortCode, 0.0f) << AbortText(Ctx().state.run.AbortCode);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SineFarStepTest,
    ::testing::Values(FarStep{"UpdateProfile",
                              [](testing::SineProgramTest&, SineContext& ctx) {
                                UpdateSineProfileFromGrid(ctx, LoadSineProfileGrid(ctx));
                              }},
                      FarStep{"MailboxFrequency",
                              [](testing::SineProgramTest& test, SineContext&) {
                                test.WriteFile("QorControl.dat", "32\r\n\"\"\r\n0\r\n50\r\n");
                              }}),
    [](const ::testing::TestParamInfo<FarStep>& info) { return std::string(info.param.name); });

// The FREQ spin button's step is the operator's own: the drive stays where the servo has it.
TEST_F(SineDriveSafetyTest, SpinButtonStepKeepsTheDrive) {
  LaunchOnCard();
  ServoOnAt(12.0f);
  const int before = LastAmplitudeWord();
  for (int step = 0; step < 3; ++step) {
    StepFrequency(Ctx(), true);
    Pass();
    EXPECT_GT(LastAmplitudeWord(), before / 2);
  }
  EXPECT_FLOAT_EQ(Ctx().state.run.Frequency, 15.0f);
}

// A mailbox frequency beyond the sweep's limits is held to them, and the record written back
// reports the frequency in force.
TEST_F(SineDriveSafetyTest, MailboxFrequencyIsHeldToTheSweepLimits) {
  LaunchOnCard();
  const float upper = Ctx().Params(kSineUpperLimit);
  WriteFile("QorControl.dat", "32\r\n\"\"\r\n0\r\n10000\r\n");
  Pass();
  Pass();
  EXPECT_EQ(Ctx().state.run.Frequency, upper);
  const auto record = Mailbox();
  ASSERT_EQ(record.records.size(), 6u);
  EXPECT_EQ(std::stof(record.records[3].front()), upper);
  EXPECT_EQ(std::stof(record.records[5].front()), upper);
}

// An operator's input box stays open across many passes of a sweep: the loop goes on behind
// it, and an over-test met meanwhile drops the drive before its own box appears.
TEST_F(SineDriveSafetyTest, OperatorsBoxLeavesTheTestSupervised) {
  setenv("DAQX_SIM_GAIN_STEP", "20:40", 1);
  LaunchOnCard();
  unsetenv("DAQX_SIM_GAIN_STEP");
  PostMailbox("1");
  for (int pass = 0; pass < 20; ++pass) Pass();
  PostMailbox("3");
  Pass();
  ASSERT_EQ(Ctx().state.run.SweepRunning, 1.0f);

  float frequencyBefore = 0, frequencyInBox = 0;
  std::size_t logBefore = 0, logInBox = 0;
  int passesInBox = 0;
  dialogs.onMessage = [this](const ShownMessageBox&) { shownWords.push_back(LastAmplitudeWord()); };
  dialogs.onInput = [&](const ShownInputBox&) {
    EXPECT_TRUE(dialogs.BoxOpen());
    frequencyBefore = Ctx().state.run.Frequency;
    logBefore = SimLog().size();
    while (Ctx().state.run.ServoRunning == 1.0f && passesInBox < 600) {
      Pass();
      ++passesInBox;
      if (passesInBox == 30) {
        frequencyInBox = Ctx().state.run.Frequency;
        logInBox = SimLog().size();
      }
    }
  };
  dialogs.QueueInput("1");
  Trigger("mnuSweepNo");

  EXPECT_GT(frequencyInBox, frequencyBefore) << "the sweep stood still behind the box";
  EXPECT_GT(logInBox, logBefore + 30) << "nothing reached the card behind the box";
  ASSERT_EQ(Ctx().state.run.ServoRunning, 0.0f) << "no over-test after " << passesInBox << " passes";
  EXPECT_EQ(std::string(AbortText(Ctx().state.run.AbortCode)), " OVER-TEST ");
  ASSERT_FALSE(shownWords.empty());
  EXPECT_EQ(shownWords.front(), kMinimumWord) << "the shaker was driven when the abort's box appeared";
  EXPECT_EQ(LastAmplitudeWord(), kMinimumWord);
}

// Every block read failing: Servo On drives no higher than its first word, and the failures in
// a row stop the servo with the drive at its minimum and one box.
TEST_F(SineDriveSafetyTest, FailedReadsMoveNoDriveAndStopTheServo) {
  LaunchOnCard({.cards = 1, .fail = "daqAdcTransferGetStat:7"});
  for (int pass = 0; pass < 5; ++pass) Pass();
  const std::size_t boxes = dialogs.messages.size();
  const std::size_t mark = SimLog().size();
  PostMailbox("1");
  for (int pass = 0; pass < 40; ++pass) Pass();

  std::vector<int> words;
  const std::vector<std::string> log = SimLog();
  for (std::size_t i = mark; i < log.size(); ++i) {
    if (log[i].rfind("REG24 0 0 ", 0) == 0) words.push_back(std::stoi(log[i].substr(10)));
  }
  ASSERT_FALSE(words.empty());
  EXPECT_LE(*std::max_element(words.begin(), words.end()), 2) << "the servo raised a drive it never measured";
  EXPECT_EQ(words.back(), kMinimumWord);
  EXPECT_EQ(Ctx().state.run.ServoRunning, 0.0f);
  ASSERT_EQ(dialogs.messages.size(), boxes + 1);
  EXPECT_EQ(dialogs.messages.back().text.rfind("DaqX Error : 7", 0), 0u) << dialogs.messages.back().text;
}

// While a box is open a remote start waits (the mailbox record's start and the Servo On input's
// fall are kept) and an abort acts at once; once the box closes the start is taken.
TEST_F(SineDriveSafetyTest, RemoteStartWaitsBehindABoxAndAbortDoesNot) {
  LaunchOnCard();
  dialogs.holdBoxOpen = true;
  PostMailbox("1");
  for (int pass = 0; pass < 3; ++pass) Pass();
  EXPECT_EQ(Ctx().state.run.ServoRunning, 0.0f);
  EXPECT_NE(ReadFile("QorControl.dat"), "1\r\n");  // taken, its start kept
  dialogs.holdBoxOpen = false;
  Pass();
  EXPECT_EQ(Ctx().state.run.ServoRunning, 1.0f);

  dialogs.holdBoxOpen = true;
  PostMailbox("2");
  Pass();
  EXPECT_EQ(Ctx().state.run.ServoRunning, 0.0f);
  EXPECT_EQ(LastAmplitudeWord(), kMinimumWord);

  testing::SetSimulatedPortC(kServoOnInputLow);
  for (int pass = 0; pass < 3; ++pass) Pass();
  EXPECT_EQ(Ctx().state.run.ServoRunning, 0.0f);
  dialogs.holdBoxOpen = false;
  Pass();
  EXPECT_EQ(Ctx().state.run.ServoRunning, 1.0f) << "the input's fall was lost behind the box";
  testing::SetSimulatedPortC(kAbortInputLow);
  dialogs.holdBoxOpen = true;
  Pass();
  EXPECT_EQ(Ctx().state.run.ServoRunning, 0.0f);
  testing::SetSimulatedPortC(0xFF);
}

}  // namespace
}  // namespace qor8
