// Qor8Jov's drive against the simulated card's log where the frequency, the inputs or a box
// could leave it unsupervised: a frequency moved far from the one the drive was found at by
// whatever moves it, ordinary sweeps that must keep their drive, limits moved past the
// frequency, an operator's box open while the test runs, block reads that fail for good, and
// remote starts behind a box.

#include <QAction>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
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
 public:
  // What the step makers of the table below do, as the operator or the mailbox does it.
  void TypeInto(const char* item, const char* answer) {
    dialogs.QueueInput(answer);
    Trigger(item);
  }
  void Post(const std::string& record) { PostMailbox(record); }
  void OpenProfile(const char* name) {
    dialogs.QueueFileName(name);
    Trigger("mnuFileOpenProfile");
  }
  void Passes(int n) {
    for (int pass = 0; pass < n; ++pass) Pass();
  }

 protected:
  void LaunchOnCard(const testing::SimScenario& card = {.cards = 1},
                    const std::function<void(SineContext&)>& edit = nullptr) {
    UseSim(card);
    WriteDefaultProfile([&](SineContext& ctx) {
      ctx.Params(kSineSoftwareRemote) = 1;
      ctx.Params(kSineHardwareRemote) = 2;
      if (edit) edit(ctx);
    });
    Launch();
    ASSERT_EQ(Ctx().state.run.DemoMode, 0.0f);
  }

  // Servo on through the mailbox at `hz`, held there until the drive has settled above `word`.
  void ServoOnAt(float hz, int word = 100) {
    Ctx().state.run.Frequency = hz;
    Pass();
    PostMailbox("1");
    for (int pass = 0; pass < 80; ++pass) Pass();
    ASSERT_EQ(Ctx().state.run.ServoRunning, 1.0f);
    ASSERT_GT(LastAmplitudeWord(), word) << "the drive never came up at " << hz << " Hz";
  }

  // The amplitude words latched from log line `from` on, starting with the first oscillator
  // word there that lies more than half an octave from the one before it (a card set-up's
  // word 0 is no frequency); `standing` gets the amplitude word on the card as that
  // oscillator word was latched.
  std::vector<int> WordsAfterFarStep(std::size_t from, int* standing = nullptr) const {
    const std::vector<std::string> log = SimLog();
    std::vector<int> words;
    double last = 0;
    int latched = -1;
    bool jumped = false;
    for (std::size_t i = 0; i < log.size(); ++i) {
      const std::string& line = log[i];
      if (line.rfind("REG16 0 ", 0) == 0 && std::stod(line.substr(8)) > 0) {
        const double word = std::stod(line.substr(8));
        if (!jumped && i >= from && last > 0 && std::max(word / last, last / word) > std::sqrt(2.0)) {
          jumped = true;
          if (standing) *standing = latched;
        }
        last = word;
      }
      if (line.rfind("REG24 0 0 ", 0) == 0) {
        latched = std::stoi(line.substr(10));
        if (jumped) words.push_back(latched);
      }
    }
    return words;
  }

  // The amplitude words latched from log line `from` on.
  std::vector<int> WordsSince(std::size_t from) const {
    std::vector<int> words;
    const std::vector<std::string> log = SimLog();
    for (std::size_t i = from; i < log.size(); ++i) {
      if (log[i].rfind("REG24 0 0 ", 0) == 0) words.push_back(std::stoi(log[i].substr(10)));
    }
    return words;
  }

  std::vector<int> shownWords;  // the last amplitude word as each box appeared
};

struct FarStep {
  const char* name;
  void (*apply)(SineDriveSafetyTest&, SineContext&);
};

void PrintTo(const FarStep& step, std::ostream* out) { *out << step.name; }

class SineFarStepTest : public SineDriveSafetyTest, public ::testing::WithParamInterface<FarStep> {};

// A drive found at 918 Hz is not put onto a frequency far from it, whoever moved it there: the
// first word at the new frequency is the minimum's, then the servo brings the level up from
// the new frequency's own measurements and the test goes on without an abort.
TEST_P(SineFarStepTest, DriveStartsAgainFromItsMinimum) {
  LaunchOnCard();
  ServoOnAt(kHeldHz);
  const std::size_t mark = SimLog().size();
  GetParam().apply(*this, Ctx());
  Passes(60);

  int standing = -1;
  const std::vector<int> words = WordsAfterFarStep(mark, &standing);
  ASSERT_FALSE(words.empty()) << "no far step reached the oscillator";
  EXPECT_EQ(standing, kMinimumWord) << "the old drive played at the new frequency";
  EXPECT_EQ(words.front(), kMinimumWord);
  EXPECT_GT(*std::max_element(words.begin(), words.end()), words.front()) << "the servo never brought it up";
  EXPECT_EQ(Ctx().state.run.ServoRunning, 1.0f);
  EXPECT_EQ(Ctx().state.run.AbortCode, 0.0f) << AbortText(Ctx().state.run.AbortCode);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SineFarStepTest,
    ::testing::Values(
        FarStep{"UpdateProfile",
                [](SineDriveSafetyTest&, SineContext& ctx) { UpdateSineProfileFromGrid(ctx, LoadSineProfileGrid(ctx)); }},
        FarStep{"MailboxFrequency",
                [](SineDriveSafetyTest& test, SineContext&) {
                  test.WriteFile("QorControl.dat", "32\r\n\"\"\r\n0\r\n50\r\n");
                }},
        FarStep{"UpperLimitTypedUnderTheSweep",
                [](SineDriveSafetyTest& test, SineContext&) {
                  test.Post("3");
                  test.Passes(5);
                  test.TypeInto("mnuSweepUL", "20");
                }},
        FarStep{"LowerLimitTypedOverTheSweep",
                [](SineDriveSafetyTest& test, SineContext&) {
                  test.Post("3");
                  test.Passes(5);
                  test.TypeInto("mnuSweepLL", "3000");
                }},
        FarStep{"Mil167Step",
                [](SineDriveSafetyTest& test, SineContext& ctx) {
                  ctx.Params(3) = 3;  // a 2000 Hz step down every 0.05 minutes
                  ctx.Params(4) = 2000;
                  ctx.Params(7) = 0.05f;
                  ctx.state.run.SweepDirection = 1;
                  test.Post("3");
                }},
        FarStep{"RunAfterALimitMovedPastTheHeldFrequency",
                [](SineDriveSafetyTest& test, SineContext&) {
                  test.TypeInto("mnuSweepUL", "100");
                  test.Post("3");
                }},
        FarStep{"FileOpenThenServoOn",
                [](SineDriveSafetyTest& test, SineContext&) {
                  test.OpenProfile("QorFileS.000");  // the 5 Hz start of the default profile
                  test.Post("1");
                }}),
    [](const ::testing::TestParamInfo<FarStep>& info) { return std::string(info.param.name); });

// A sweep faster than its passes can follow (a high rate, a slow pass rate, a linear sweep near
// a low limit): each pass would step more than half an octave and start the drive again from its
// minimum, so it would never drive. Its steps are held to what the passes follow instead, with
// room for the oscillator word's resolution; the passes run long enough for it to drive.
struct FastSweep {
  const char* name;
  float passRate;  // Params(66), passes a second
  float type;      // 1 logarithmic, 2 linear
  float rate;      // octaves a minute or Hz a second
};

void PrintTo(const FastSweep& sweep, std::ostream* out) { *out << sweep.name; }

class SineFastSweepTest : public SineDriveSafetyTest, public ::testing::WithParamInterface<FastSweep> {};

TEST_P(SineFastSweepTest, IsHeldToStepsThePassesFollowAndDrives) {
  const FastSweep sweep = GetParam();
  LaunchOnCard({.cards = 1}, [&](SineContext& ctx) {
    ctx.Params(kSinePassRate) = sweep.passRate;
    ctx.Params(3) = sweep.type;
    ctx.Params(4) = sweep.rate;
    ctx.Params(5) = 1;
  });
  Post("1");  // S, R from the lower limit
  Passes(2);
  const std::size_t mark = SimLog().size();
  Post("3");
  float largest = 1, last = Ctx().state.run.Frequency;
  for (int pass = 0; pass < 240 && Ctx().state.run.TestInProgress == 1.0f; ++pass) {
    Pass();
    const float f = Ctx().state.run.Frequency;
    largest = std::max(largest, std::max(f / last, last / f));
    last = f;
  }
  EXPECT_LE(largest, std::sqrt(2.0f)) << "a pass stepped more than half an octave";
  EXPECT_TRUE(WordsAfterFarStep(mark).empty()) << "the oscillator word stepped far";
  const std::vector<int> words = WordsSince(mark);
  ASSERT_FALSE(words.empty());
  // The servo builds the drive; where it cannot hold the level at such a pace, the abort checks
  // stop the test as they would any other.
  EXPECT_GT(*std::max_element(words.begin(), words.end()), 50) << "the sweep never drove";
}

INSTANTIATE_TEST_SUITE_P(
    Rates, SineFastSweepTest,
    ::testing::Values(FastSweep{"OnePassASecondAtSixtyOctavesAMinute", 1, 1, 60},
                      FastSweep{"ThreePassesASecondFarOnlyOnTheWayDown", 3, 1, 90},
                      FastSweep{"LeapingBetweenTheLimits", 10, 1, 1e30f},
                      FastSweep{"LinearFiveToFiveThousandHertzInTwoMinutes", 10, 2, 41.6f},
                      FastSweep{"LinearFourHertzASecondAtOnePassASecond", 1, 2, 4}),
    [](const ::testing::TestParamInfo<FastSweep>& info) { return std::string(info.param.name); });

// A far step that is not the sweep's own and comes before the one before it was measured, with
// the servo on (a frequency set again and again from outside): the drive could never be built,
// and the test stops as under-test with its box, the drive at its minimum.
TEST_F(SineDriveSafetyTest, FarStepsFasterThanTheyAreMeasuredStopAsUnderTest) {
  LaunchOnCard({.cards = 1});
  std::vector<std::string> boxes;
  dialogs.onMessage = [&](const ShownMessageBox& box) {
    boxes.push_back(box.text);
    shownWords.push_back(LastAmplitudeWord());
  };
  ServoOnAt(5, 0);
  for (int step = 0; step < 6 && boxes.empty(); ++step) {
    Ctx().state.run.Frequency = step % 2 == 0 ? 4000.0f : 10.0f;
    Passes(2);
  }
  EXPECT_EQ(boxes, std::vector<std::string>{" UNDER-TEST "});
  ASSERT_FALSE(shownWords.empty());
  EXPECT_EQ(shownWords.front(), kMinimumWord);
}

struct OrdinarySweep {
  const char* name;
  float lowerHz, type, rate;
};

void PrintTo(const OrdinarySweep& sweep, std::ostream* out) { *out << sweep.name; }

class SineOrdinarySweepTest : public SineDriveSafetyTest, public ::testing::WithParamInterface<OrdinarySweep> {};

// A sweep the prompts allow at a realistic rate never restarts its drive: once up, the
// amplitude word never falls back to the minimum while the sweep runs, and no abort comes.
TEST_P(SineOrdinarySweepTest, KeepsItsDrive) {
  const OrdinarySweep sweep = GetParam();
  LaunchOnCard({.cards = 1}, [&](SineContext& ctx) {
    ctx.Params(kSineLowerLimit) = sweep.lowerHz;
    ctx.state.profile.BreakpointFreq(1) = sweep.lowerHz;
    ctx.Params(3) = sweep.type;
    ctx.Params(4) = sweep.rate;
    ctx.Params(7) = 0.01f;  // a staircase step every 0.6 s
  });
  ServoOnAt(sweep.lowerHz, 0);
  const float startHz = Ctx().state.run.Frequency;
  const std::size_t mark = SimLog().size();
  Post("3");
  Passes(60);
  EXPECT_GT(Ctx().state.run.Frequency, 2.5f * startHz) << "the sweep never got going";
  const std::vector<int> words = WordsSince(mark);
  ASSERT_FALSE(words.empty());
  EXPECT_GT(*std::min_element(words.begin(), words.end()), kMinimumWord) << "the drive started again";
  EXPECT_EQ(Ctx().state.run.ServoRunning, 1.0f);
  EXPECT_EQ(Ctx().state.run.AbortCode, 0.0f) << AbortText(Ctx().state.run.AbortCode);
}

INSTANTIATE_TEST_SUITE_P(Types, SineOrdinarySweepTest,
                         ::testing::Values(OrdinarySweep{"Logarithmic60OctavesPerMinute", 5, 1, 60},
                                           OrdinarySweep{"LinearAtTheDefaultRateFromTheLowestLimit", 1, 2, 3},
                                           OrdinarySweep{"Mil167OneHertzSteps", 5, 3, 1}),
                         [](const ::testing::TestParamInfo<OrdinarySweep>& info) {
                           return std::string(info.param.name);
                         });

// In Manual the drive follows the manual level alone: a hold, a sweep taken up again or a Servo
// Rate chosen while the sweep runs leaves the amplitude word as the level put it.
struct ManualSettingChange {
  const char* name;
  const char* item;  // the menu item chosen while the sweep runs
  const char* then;  // a second one, or nullptr
};

void PrintTo(const ManualSettingChange& change, std::ostream* out) { *out << change.name; }

class SineManualDriveTest : public SineDriveSafetyTest, public ::testing::WithParamInterface<ManualSettingChange> {};

TEST_P(SineManualDriveTest, TheDriveStaysWhereTheLevelPutIt) {
  const ManualSettingChange& change = GetParam();
  LaunchOnCard();
  Trigger("mnuTestControlManual");
  Ctx().state.run.Frequency = 59;
  Pass();
  Trigger("mnuRunServoOn");
  for (int step = 0; step < 50; ++step) StepLevel(Ctx(), true);
  Trigger("mnuRunRun");
  Passes(20);
  ASSERT_EQ(Ctx().state.run.SweepRunning, 1.0f);
  const int manualWord = LastAmplitudeWord();
  ASSERT_GT(manualWord, 20) << "the manual level never reached the card";
  const std::size_t mark = SimLog().size();
  Trigger(change.item);
  Passes(10);
  if (change.then != nullptr) Trigger(change.then);
  Passes(10);
  ASSERT_EQ(Ctx().state.run.ServoRunning, 1.0f) << AbortText(Ctx().state.run.AbortCode);
  const std::vector<int> words = WordsSince(mark);
  ASSERT_FALSE(words.empty());
  for (const int word : words) EXPECT_EQ(word, manualWord);
}

INSTANTIATE_TEST_SUITE_P(Changes, SineManualDriveTest,
                         ::testing::Values(ManualSettingChange{"SweepHold", "mnuRunHold", nullptr},
                                           ManualSettingChange{"SweepHoldThenRun", "mnuRunHold", "mnuRunRun"},
                                           ManualSettingChange{"ServoRateSlow", "mnuSweepServoRateSlow", nullptr},
                                           ManualSettingChange{"ServoRateFast", "mnuSweepServoRateFast", nullptr}),
                         [](const ::testing::TestParamInfo<ManualSettingChange>& info) {
                           return std::string(info.param.name);
                         });

// A limit typed past the frequency brings it to the limit at once, so Servo On closes the loop
// inside the band the operator left, not in the one just excluded.
TEST_F(SineDriveSafetyTest, ServoOnAfterALimitMovedPastTheFrequencyDrivesInsideTheLimits) {
  LaunchOnCard();
  Passes(3);
  ASSERT_EQ(Ctx().state.run.Frequency, 5.0f);
  const std::size_t mark = SimLog().size();
  TypeInto("mnuSweepLL", "50");
  Trigger("mnuRunServoOn");
  Passes(80);
  std::vector<int> frequencies;
  const std::vector<std::string> log = SimLog();
  for (std::size_t i = mark; i < log.size(); ++i) {
    if (log[i].rfind("REG16 0 ", 0) == 0) frequencies.push_back(std::stoi(log[i].substr(8)));
  }
  ASSERT_FALSE(frequencies.empty());
  EXPECT_GE(*std::min_element(frequencies.begin(), frequencies.end()), static_cast<int>(50 * 8.192f));
  EXPECT_EQ(Ctx().state.run.Frequency, 50.0f);
  EXPECT_GT(LastAmplitudeWord(), 100) << "the servo never closed the loop at 50 Hz";
}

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
