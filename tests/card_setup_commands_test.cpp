// The commands that let go of a program's cards or take them up (Demo Routine, Active Input
// Channels, PCI Card Addresses), each given with a test running, in the three programs as
// main() assembles them on the simulated card: the card's log shows the shaker at drive 0
// with its outputs stopped before the program stops addressing the card, no test going on
// onto a card taken up, and every box after the command with the drive at 0.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/board_test_support.h"
#include "common/ui/qt_clock.h"
#include "common/profile_record.h"
#include "common/seq_file.h"
#include "common/step_runner.h"
#include "common/testing/case_names.h"
#include "common/testing/fixed_clock.h"
#include "random/engine/default_profile.h"
#include "random/engine/random_settings.h"
#include "random/engine/testing/random_doubles.h"
#include "random/ui/frm_tam.h"
#include "random/ui/random_program.h"
#include "sine/engine/sine_settings.h"
#include "tests/card_log.h"
#include "tests/shock_program_fixture.h"
#include "tests/sine_program_fixture.h"
#include "tests/watching_dialogs.h"

namespace qor8 {
namespace {

using testing::Fields;
using testing::SimScenario;

// What the card's log holds from line `from` on.
struct CardLogSince {
  std::vector<int> driveWords;  // both attenuator words of card 0 in each latch: their sum
  bool outputStopped = false;   // an output of card 0 disarmed
  bool readSecondCard = false;  // a block read from card 1
};

CardLogSince LogSince(const std::vector<std::string>& log, std::size_t from) {
  CardLogSince seen;
  for (std::size_t i = from; i < log.size(); ++i) {
    const auto f = Fields(log[i]);
    if (f.size() == 4 && f[0] == "REG24" && f[1] == "0") seen.driveWords.push_back(std::stoi(f[2]) + std::stoi(f[3]));
    if (f.size() >= 2 && f[0] == "daqDacWaveDisarm" && f[1] == "0") seen.outputStopped = true;
    if (f.size() >= 2 && f[0] == "daqAdcTransferBufData" && f[1] == "1") seen.readSecondCard = true;
  }
  return seen;
}

int LastWordOf(const CardLogSince& seen) { return seen.driveWords.empty() ? -1 : seen.driveWords.back(); }

int Highest(const std::vector<int>& words) {
  int highest = 0;
  for (const int w : words) highest = std::max(highest, w);
  return highest;
}

// One command of a table, given with a test running: the menu item clicked (with the answer to
// its prompt), then a second item where the command takes two. A demo test is one that runs
// before the command takes the cards up.
struct CardCommand {
  const char* name;
  int cards;
  bool demoTest;
  const char* item;
  const char* answer = nullptr;
  const char* then = nullptr;
};
using testing::PrintTo;

// Gives `command` through the window's menu items.
template <class Fixture>
void Give(Fixture& t, ScriptedDialogs& dialogs, const CardCommand& command) {
  if (command.answer) dialogs.QueueInput(command.answer);
  t.Click(command.item);
  if (command.then) t.Click(command.then);
}

// ---- Qor8Tam ----------------------------------------------------------------------------

class RandomCardTest : public ::testing::Test, public testing::WorkFolder {
 public:
  static void SetUpTestSuite() {
    if (QApplication::instance() == nullptr) {
      static int argc = 1;
      static char name[] = "card_setup_commands_tests";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);  // lives as long as the test program
    }
  }

  // A profile of a 600-s test on the first card, on `interface` (1 the PCI card), written as `name`.
  static void WriteProfile(const std::string& name, float interface = 1.0f) {
    ScriptedDialogs boxes;
    testing::RecordingRandomForms forms;
    FixedClock fixed;
    ScriptedRandom chance;
    RandomContext profile{RandomPorts{boxes, forms, fixed, chance}};
    SetDefaultParameters(profile);
    profile.Params(kParamTestDuration) = 600;
    profile.Params(kParamActiveChannels) = 1;
    profile.Params(kParamInterface) = interface;
    SeqWriter out(name);
    ASSERT_TRUE(RunStep(boxes, [&](Step& step) { WriteProfileRecord(out, RandomProfileRecord(profile), step); }));
    out.Commit();
  }

  // The default profile; the program started on it.
  void Launch(int cards) {
    UseSim({.cards = cards});
    WriteProfile(kDefaultProfileName);
    program_ = std::make_unique<RandomProgram>(dialogs, clock, &random_);
    program_->RunStartUp();
    Window().UpdateTimer().stop();
    Window().StartupTimer().stop();
    dialogs.onMessage = [this](const std::string& text, const std::string&) {
      shown.push_back({text, LastWordOf(LogSince(SimLog(), 0))});
    };
    ASSERT_EQ(Ctx().state.run.DemoMode, 0.0f);
  }
  FrmTam& Window() { return program_->Window(); }
  RandomContext& Ctx() { return program_->Context(); }
  void Click(const char* item) { Window().findChild<QAction*>(item)->trigger(); }
  void Tick() {
    clock.Advance(static_cast<std::uint32_t>(Window().UpdateTimer().interval()));
    Window().UpdateTick();
  }
  // Start, the full level, and ticks until the shaker is driven.
  void RunAtFullLevel() {
    Click("mnuRunStart");
    Click("mnuRunFulltest");
    for (int tick = 0; tick < 200 && Ctx().state.levels.DriveLevel < 100; ++tick) Tick();
    ASSERT_EQ(Ctx().state.run.Running, 1.0f);
  }

  WatchingDialogs dialogs;
  FixedClock clock;
  using Shown = BoxAtDriveWord;  // each message box shown
  std::vector<Shown> shown;

 private:
  StdRandom random_{5};
  std::unique_ptr<RandomProgram> program_;
};

const CardCommand kRandomCommands[] = {
    {"DemoRoutineOn", 1, false, "mnuTestDemo"},
    {"SixteenChannelsOnOneCard", 1, false, "mnuSystemActiveChannels16"},
    {"MasterAddress", 1, false, "mnuSystemAddressMaster", "0"},
    {"SixteenChannelsInDemoThenDemoOff", 2, true, "mnuSystemActiveChannels16", nullptr, "mnuTestDemo"},
};

class RandomCardCommandTest : public RandomCardTest, public ::testing::WithParamInterface<CardCommand> {};

TEST_P(RandomCardCommandTest, EndsTheTestWithTheDriveAtZeroOnTheCard) {
  const CardCommand& command = GetParam();
  Launch(command.cards);
  if (command.demoTest) Click("mnuTestDemo");
  RunAtFullLevel();
  const std::size_t before = SimLog().size();
  if (!command.demoTest) {
    ASSERT_GT(LastWordOf(LogSince(SimLog(), 0)), 0) << "the shaker was never driven";
  }
  shown.clear();
  Give(*this, dialogs, command);
  EXPECT_EQ(Ctx().state.run.Running, 0.0f) << "the test goes on after the command";
  EXPECT_TRUE(Window().Checked("mnuRunStop"));
  EXPECT_FALSE(Window().Visible("imgSine"));
  for (int tick = 0; tick < 20; ++tick) Tick();
  const CardLogSince after = LogSince(SimLog(), before);
  EXPECT_EQ(Highest(after.driveWords), 0) << "the shaker was driven after the command";
  if (!command.demoTest) {
    EXPECT_EQ(LastWordOf(after), 0) << "the card kept the running drive word";
    EXPECT_TRUE(after.outputStopped) << "the card's output was left armed";
  }
  EXPECT_FALSE(after.readSecondCard && command.cards < 2) << "a tick read a card never set up";
  for (const Shown& box : shown) {
    EXPECT_EQ(box.driveWord, 0) << box.text;
    EXPECT_EQ(box.text.find("DaqX Error"), std::string::npos) << "a card was addressed unset: " << box.text;
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, RandomCardCommandTest, ::testing::ValuesIn(kRandomCommands), testing::CaseName());

// A profile whose computer interface is not the PCI card, opened while a test drives the card:
// the card is let go of at drive 0 while the settings in force still say it is driven.
TEST_F(RandomCardTest, AProfileOfAnotherInterfaceLetsGoOfTheCardAtDriveZero) {
  Launch(1);
  WriteProfile("other.prf", 0.0f);
  RunAtFullLevel();
  ASSERT_GT(LastWordOf(LogSince(SimLog(), 0)), 0) << "the shaker was never driven";
  const std::size_t before = SimLog().size();
  dialogs.QueueFileName("other.prf");
  Click("mnuFileOpenProfile");
  ASSERT_EQ(Ctx().Params(kParamInterface), 0.0f) << "the profile was not opened";
  EXPECT_EQ(Ctx().state.run.Running, 0.0f);
  for (int tick = 0; tick < 20; ++tick) Tick();
  const CardLogSince after = LogSince(SimLog(), before);
  EXPECT_EQ(LastWordOf(after), 0) << "the card kept the running drive word";
  EXPECT_TRUE(after.outputStopped) << "the card's output was left armed";
}

// ---- Qor8Jov ----------------------------------------------------------------------------

class SineCardTest : public testing::SineProgramTest {
 public:
  void Click(const char* item) { Trigger(item); }
  void LaunchOnCard(int cards) {
    UseSim({.cards = cards});
    WriteDefaultProfile([](SineContext& ctx) { ctx.Params(kSineActiveChannels) = 1; });
    Launch();
    ASSERT_EQ(Ctx().state.run.DemoMode, 0.0f);
  }
  // Servo On and Sweep Run, then passes until the drive has come up.
  void Sweep() {
    Click("mnuRunServoOn");
    Click("mnuRunRun");
    for (int pass = 0; pass < 120 && Ctx().state.servo.DriveLevel < 0.01f; ++pass) Pass();
    ASSERT_EQ(Ctx().state.run.ServoRunning, 1.0f);
  }
};

const CardCommand kSineCommands[] = {
    {"DemoRoutineOn", 1, false, "mnuRunDemo"},
    {"SixteenChannels", 2, false, "mnuSystemActiveChannels16"},
    {"MasterAddress", 1, false, "mnuSystemAddressMaster", "0"},
    {"DemoRoutineOffUnderADemoSweep", 1, true, "mnuRunDemo"},
};

class SineCardCommandTest : public SineCardTest, public ::testing::WithParamInterface<CardCommand> {};

TEST_P(SineCardCommandTest, EndsTheTestWithTheDriveAtZeroOnTheCard) {
  const CardCommand& command = GetParam();
  LaunchOnCard(command.cards);
  if (command.demoTest) Click("mnuRunDemo");
  Sweep();
  const std::size_t before = SimLog().size();
  if (!command.demoTest) {
    ASSERT_GT(LastAmplitudeWord(), 0) << "the shaker was never driven";
  }
  std::vector<int> wordsAtBoxes;
  static_cast<ScriptedDialogs&>(dialogs).onMessage = [&](const ShownMessageBox&) {
    wordsAtBoxes.push_back(LastWordOf(LogSince(SimLog(), 0)));
  };
  Give(*this, dialogs, command);
  EXPECT_EQ(Ctx().state.run.ServoRunning, 0.0f) << "the servo goes on after the command";
  EXPECT_EQ(Ctx().state.run.TestInProgress, 0.0f);
  EXPECT_TRUE(Frm().Checked("mnuRunServoOff"));
  for (int pass = 0; pass < 40; ++pass) Pass();
  const CardLogSince after = LogSince(SimLog(), before);
  EXPECT_EQ(Highest(after.driveWords), 0) << "the shaker was driven after the command";
  if (!command.demoTest) {
    EXPECT_EQ(LastWordOf(after), 0) << "the card kept the running drive word";
    EXPECT_TRUE(after.outputStopped) << "the card's output was left armed";
  }
  for (const int word : wordsAtBoxes) EXPECT_LE(word, 0) << "a box came with the shaker driven";
}

INSTANTIATE_TEST_SUITE_P(Commands, SineCardCommandTest, ::testing::ValuesIn(kSineCommands), testing::CaseName());

// Demo Routine on during a sweep ends the test once: by its own abort, and not again as the
// card is let go of.
TEST_F(SineCardTest, DemoRoutineOnEndsTheTestOnce) {
  LaunchOnCard(1);
  Sweep();
  const std::uint32_t stops = Ctx().state.remote.Outside.StopCount();
  Click("mnuRunDemo");
  EXPECT_EQ(Ctx().state.remote.Outside.StopCount() - stops, 1u) << "the test was ended more than once";
  EXPECT_EQ(Ctx().state.run.TestInProgress, 0.0f);
}

// ---- Qor8Mok ----------------------------------------------------------------------------

class ShockCardTest : public testing::ShockProgramTest {
 public:
  void LaunchOnCard(int cards) {
    UseSimCard({.cards = cards});
    WriteDefaultProfile({.pulses = 40});
    Launch();
    ASSERT_EQ(Ctx().state.run.DemoMode, 0.0f);
  }
  void Click(const char* item) { Window().findChild<QAction*>(item)->trigger(); }
  // Equalized, then a full-level sequence with its first pulses fired.
  void RunSequence() {
    EqualizeThroughMailbox();
    PostAndPoll(3);
    for (int pulse = 0; pulse < 3; ++pulse) Repeat();
    ASSERT_TRUE(Running());
  }
};

const CardCommand kShockCommands[] = {
    {"SixteenChannels", 2, false, "mnuSystemActiveChannels16"},
    {"MasterAddress", 1, false, "mnuSystemAddressMaster", "0"},
};

class ShockCardCommandTest : public ShockCardTest, public ::testing::WithParamInterface<CardCommand> {};

TEST_P(ShockCardCommandTest, EndsTheSequenceWithTheDriveAtZeroOnTheCard) {
  const CardCommand& command = GetParam();
  LaunchOnCard(command.cards);
  if (command.demoTest) Click("mnuTestDemo");
  RunSequence();
  const std::size_t before = SimLog().size();
  const int triggers = Triggers();
  if (!command.demoTest) {
    ASSERT_GT(LastDriveWord(), 0) << "the shaker was never driven";
  }
  shown.clear();
  Give(*this, dialogs, command);
  EXPECT_FALSE(Running()) << "the sequence goes on after the command";
  for (int pulse = 0; pulse < 3; ++pulse) Repeat();
  const CardLogSince after = LogSince(SimLog(), before);
  EXPECT_EQ(Highest(after.driveWords), 0) << "the shaker was driven after the command";
  EXPECT_LE(Triggers(), triggers + 1) << "pulses fired after the command";
  if (!command.demoTest) {
    EXPECT_EQ(LastWordOf(after), 0) << "the card kept the sequence's drive word";
  }
  for (const Shown& box : shown) EXPECT_EQ(box.driveWord, 0) << box.text;
}

INSTANTIATE_TEST_SUITE_P(Commands, ShockCardCommandTest, ::testing::ValuesIn(kShockCommands), testing::CaseName());

}  // namespace
}  // namespace qor8
