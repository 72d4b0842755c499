// Inputs > Current Sources while a test runs or stands paused, in the three controllers on the
// simulated card, whose accelerometers need their current source: whichever channel is
// switched, the test is aborted with the drive at 0 on the card before the current-source
// register changes, the shaker stays undriven, the screen shows the test stopped, and once the
// switch is made one box says why the test ended. Qor8Tam's every way of taking a test up again
// shows the settling notice first.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "board/board_test_support.h"
#include "common/testing/case_names.h"
#include "common/testing/fixed_clock.h"
#include "common/testing/scripted_dialogs.h"
#include "common/ui/qt_clock.h"
#include "common/ui/system_commands.h"
#include "random/engine/random_context.h"
#include "random/engine/random_settings.h"
#include "random/ui/frm_tam.h"
#include "random/ui/random_program.h"
#include "tests/card_log.h"
#include "tests/shock_program_fixture.h"
#include "tests/sine_program_fixture.h"

namespace qor8 {
namespace {

using testing::PrintTo;  // cases print as their names

// The accelerometers draw on their current source; channel 1 controls.
constexpr testing::SimScenario kPoweredInputs{.cards = 1, .icp = true};
constexpr const char* kChannelOne = "mnuInputsCurrent(0)";

// One current-source item clicked while the test runs, or stands paused.
struct SwitchCase {
  const char* name;
  const char* item;
  bool paused = false;
};

void PrintTo(const SwitchCase& c, std::ostream* out) { *out << c.name; }

const SwitchCase kRunningSwitches[] = {{"ControlChannelOff", kChannelOne}, {"OtherChannelOn", "mnuInputsCurrent(1)"}};
const SwitchCase kSwitchesAndPause[] = {kRunningSwitches[0], kRunningSwitches[1],
                                        {"ControlChannelOffWhilePaused", kChannelOne, true}};

// What card 0's log says of the first current-source write from line `from` on: the drive
// register (both words) as it stood then, and every drive latched after it.
struct SwitchOnCard {
  bool switched = false;
  std::size_t line = 0;    // the write's line in the log
  int driveAtSwitch = -1;  // -1: no drive latched before it
  std::vector<int> driveAfter;
};

SwitchOnCard ReadSwitch(const std::vector<std::string>& log, std::size_t from) {
  SwitchOnCard s;
  int drive = -1;
  for (std::size_t i = 0; i < log.size(); ++i) {
    const auto f = testing::Fields(log[i]);
    if (f.size() == 4 && f[0] == "REG24" && f[1] == "0") {
      drive = std::stoi(f[2]) + std::stoi(f[3]);
      if (s.switched) s.driveAfter.push_back(drive);
    } else if (i >= from && !s.switched && f.size() == 3 && f[0] == "REG8" && f[1] == "0") {
      s.switched = true;
      s.line = i;
      s.driveAtSwitch = drive;
    }
  }
  return s;
}

void ExpectAbortedBeforeTheSwitch(const SwitchOnCard& s) {
  ASSERT_TRUE(s.switched) << "the current source was not written";
  EXPECT_EQ(s.driveAtSwitch, 0) << "the source switched under a driven shaker";
  const auto driven = std::count_if(s.driveAfter.begin(), s.driveAfter.end(), [](int drive) { return drive != 0; });
  EXPECT_EQ(driven, 0) << "driven on after the switch, up to "
                       << *std::max_element(s.driveAfter.begin(), s.driveAfter.end());
}

// Each message box shown while this lives, with the card's log as it stood then.
class BoxWatch {
 public:
  struct Seen {
    std::string text;
    std::size_t logLines;
    int driveWord;  // card 0's attenuator word
  };
  BoxWatch(ScriptedDialogs& dialogs, const testing::WorkFolder& card) : dialogs_(dialogs) {
    dialogs_.onMessage = [this, &card](const ShownMessageBox& box) {
      const auto log = card.SimLog();
      seen_.push_back({box.text, log.size(), testing::LastDriveWord(log)});
    };
  }
  ~BoxWatch() { dialogs_.onMessage = nullptr; }
  BoxWatch(const BoxWatch&) = delete;
  BoxWatch& operator=(const BoxWatch&) = delete;

  std::vector<Seen> Texts(const std::string& text) const {
    std::vector<Seen> found;
    std::copy_if(seen_.begin(), seen_.end(), std::back_inserter(found), [&](const Seen& s) { return s.text == text; });
    return found;
  }

 private:
  ScriptedDialogs& dialogs_;
  std::vector<Seen> seen_;
};

// Once the switch is made, the drive at 0, one box tells the operator why the test ended.
void ExpectToldOnceAfterTheSwitch(const BoxWatch& boxes, const SwitchOnCard& s) {
  const auto told = boxes.Texts(kSourceSwitchEndedTestText);
  ASSERT_EQ(told.size(), 1u) << "the operator was not told once why the test ended";
  EXPECT_GT(told[0].logLines, s.line) << "told before the switch was made";
  EXPECT_EQ(told[0].driveWord, 0) << "told with the shaker driven";
}

// ---- Qor8Tam -------------------------------------------------------------------------------

class RandomCurrentSourceTest : public ::testing::Test, public testing::WorkFolder {
 protected:
  static void SetUpTestSuite() {
    if (QApplication::instance() == nullptr) {
      static int argc = 1;
      static char name[] = "current_source_commands_tests";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);  // lives as long as the test program
    }
  }
  RandomCurrentSourceTest() { setenv("QOR8_MAILBOX", (Folder() + "/QorControl.dat").c_str(), 1); }
  ~RandomCurrentSourceTest() override {
    program_.reset();
    unsetenv("QOR8_MAILBOX");
  }

  void Launch() {
    dialogs.QueueAnswer(Answer::Cancel);  // no default profile
    program_ = std::make_unique<RandomProgram>(dialogs, clock, &chance_);
    program_->RunStartUp();
    Window().UpdateTimer().stop();  // the ticks are driven by hand
  }
  FrmTam& Window() { return program_->Window(); }
  RandomContext& Ctx() { return program_->Context(); }
  void Click(const char* item) { Window().findChild<QAction*>(item)->trigger(); }
  // The settling time has passed.
  void Settle() { Window().StartupTimer().stop(); }
  void Tick() {
    clock.Advance(static_cast<std::uint32_t>(Window().UpdateTimer().interval()));
    Window().UpdateTick();
  }
  // Channel 1's source on and settled, then a test driven for a while.
  void RunTest() {
    UseSim(kPoweredInputs);
    Launch();
    ASSERT_EQ(Ctx().state.run.DemoMode, 0.0f);
    Ctx().Params(kParamTestDuration) = 600;
    Click(kChannelOne);
    Settle();
    Click("mnuRunStart");
    ASSERT_EQ(Ctx().state.run.Running, 1.0f);
    for (int tick = 0; tick < 60; ++tick) Tick();
    ASSERT_GT(testing::LastDriveWord(SimLog()), 0) << "the shaker was never driven";
  }

  ScriptedDialogs dialogs;
  FixedClock clock;

 private:
  StdRandom chance_{5};
  std::unique_ptr<RandomProgram> program_;
};

class RandomSwitchTest : public RandomCurrentSourceTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(RandomSwitchTest, ASwitchAbortsTheTestWithTheDriveAt0FirstAndSaysSo) {
  RunTest();
  if (GetParam().paused) {
    Click("mnuRunPause");
    ASSERT_GT(Ctx().state.testClock.PausedSeconds, 0.0f);
  }

  const BoxWatch boxes(dialogs, *this);
  const std::size_t from = SimLog().size();
  Click(GetParam().item);
  for (int tick = 0; tick < 20; ++tick) Tick();
  const SwitchOnCard s = ReadSwitch(SimLog(), from);
  ExpectAbortedBeforeTheSwitch(s);
  ExpectToldOnceAfterTheSwitch(boxes, s);
  // Ended as an abort: a Restart begins at the pretest level with no test time carried.
  EXPECT_EQ(Ctx().state.testClock.PausedSeconds, 0.0f);
  const Forms& screen = Ctx().forms;
  EXPECT_TRUE(screen.Checked("mnuRunPretest"));
  EXPECT_TRUE(screen.Checked("mnuRunStop"));
  EXPECT_FALSE(screen.Checked("mnuRunStart"));
  EXPECT_FALSE(screen.Visible("imgSine"));
}

INSTANTIATE_TEST_SUITE_P(Items, RandomSwitchTest, ::testing::ValuesIn(kSwitchesAndPause), testing::CaseName());

// Each way of taking a test up again: the menu, the key, the remote restart input, the
// mailbox's restart command and its key.
enum class RestartWay { kMenu, kKey, kRemoteInput, kMailboxCommand, kMailboxKey };

struct RestartCase {
  const char* name;
  RestartWay way;
};

class RandomRestartTest : public RandomCurrentSourceTest, public ::testing::WithParamInterface<RestartCase> {
 protected:
  void Restart(RestartWay way) {
    switch (way) {
      case RestartWay::kMenu: return Click("mnuRunRestart");
      case RestartWay::kKey: {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("R"));
        QApplication::sendEvent(&Window(), &press);
        return;
      }
      case RestartWay::kRemoteInput:
        testing::SetSimulatedPortC(255 & ~4);  // the restart input, active low
        Tick();
        testing::SetSimulatedPortC(255);
        return;
      case RestartWay::kMailboxCommand: return Post("3", "");
      case RestartWay::kMailboxKey: return Post("0", "R");
    }
  }

 private:
  void Post(const std::string& command, const std::string& key) {
    std::ofstream(Folder() + "/QorControl.dat", std::ios::binary) << command << "\r\n\"" << key << "\"\r\n";
    Tick();
  }
};

TEST_P(RandomRestartTest, ATestTakenUpAfterASwitchWaitsForTheSettlingNotice) {
  RunTest();
  Ctx().Params(kParamHardwareRemote) = 0;
  Ctx().Params(kParamSoftwareRemote) = 1;
  Click(kChannelOne);  // ends the test; the accelerometer settles from now
  ASSERT_EQ(Ctx().state.run.Running, 0.0f);

  const BoxWatch boxes(dialogs, *this);
  Restart(GetParam().way);
  const auto notices = boxes.Texts("Please wait for the accelerometer to settle");
  ASSERT_EQ(notices.size(), 1u) << "taken up with no settling notice";
  EXPECT_EQ(notices[0].driveWord, 0) << "driven before the notice";
  EXPECT_EQ(Ctx().state.run.Running, 1.0f) << "the notice is advice: the restart goes on once it is closed";
}

const RestartCase kRestartWays[] = {{"Menu", RestartWay::kMenu},
                                    {"Key", RestartWay::kKey},
                                    {"RemoteInput", RestartWay::kRemoteInput},
                                    {"MailboxCommand", RestartWay::kMailboxCommand},
                                    {"MailboxKey", RestartWay::kMailboxKey}};

INSTANTIATE_TEST_SUITE_P(Ways, RandomRestartTest, ::testing::ValuesIn(kRestartWays), testing::CaseName());

// ---- Qor8Mok -------------------------------------------------------------------------------

class ShockCurrentSourceTest : public testing::ShockProgramTest, public ::testing::WithParamInterface<SwitchCase> {
 protected:
  void Click(const char* item) { Window().findChild<QAction*>(item)->trigger(); }
};

TEST_P(ShockCurrentSourceTest, ASwitchAbortsTheSequenceWithTheDriveAt0FirstAndSaysSo) {
  UseSimCard(kPoweredInputs);
  WriteDefaultProfile({.pulses = 40});
  Launch();
  Click(kChannelOne);
  EqualizeThroughMailbox();
  PostAndPoll(3);
  for (int pulse = 0; pulse < 3; ++pulse) Repeat();
  ASSERT_EQ(Ctx().state.run.ShockCount, 3) << "the sequence did not run";

  const BoxWatch boxes(dialogs, *this);
  const std::size_t from = SimLog().size();
  const int triggers = Triggers();
  Click(GetParam().item);
  for (int pulse = 0; pulse < 3; ++pulse) Repeat();
  const SwitchOnCard s = ReadSwitch(SimLog(), from);
  ExpectAbortedBeforeTheSwitch(s);
  ExpectToldOnceAfterTheSwitch(boxes, s);
  EXPECT_EQ(Triggers(), triggers) << "a pulse fired after the switch";
  EXPECT_FALSE(Running());
  EXPECT_FALSE(Window().Visible("imgSine"));
}

INSTANTIATE_TEST_SUITE_P(Items, ShockCurrentSourceTest, ::testing::ValuesIn(kRunningSwitches), testing::CaseName());

// ---- Qor8Jov -------------------------------------------------------------------------------

class SineCurrentSourceTest : public testing::SineProgramTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SineCurrentSourceTest, ASwitchAbortsTheTestWithTheDriveAt0FirstAndSaysSo) {
  UseSim(kPoweredInputs);
  WriteDefaultProfile([](SineContext&) {});
  Launch();
  Trigger(kChannelOne);
  Trigger("mnuRunServoOn");
  Trigger("mnuRunRun");
  for (int pass = 0; pass < 80; ++pass) Pass();
  ASSERT_GT(LastAmplitudeWord(), 0) << "the shaker was never driven";

  if (GetParam().paused) {  // the test stands where it was, for Servo On to take it up
    Trigger("mnuRunHold");
    Trigger("mnuRunServoOff");
    ASSERT_EQ(Ctx().state.run.TestInProgress, 1.0f);
  }

  const BoxWatch boxes(dialogs, *this);
  const std::size_t from = SimLog().size();
  Trigger(GetParam().item);
  for (int pass = 0; pass < 20; ++pass) Pass();
  const SwitchOnCard s = ReadSwitch(SimLog(), from);
  ExpectAbortedBeforeTheSwitch(s);
  ExpectToldOnceAfterTheSwitch(boxes, s);
  EXPECT_TRUE(Frm().Checked("mnuRunServoOff"));
  EXPECT_TRUE(Frm().Checked("mnuRunHold"));
  EXPECT_FALSE(Frm().Visible("imgSine"));
  EXPECT_EQ(Ctx().state.run.TestInProgress, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Items, SineCurrentSourceTest, ::testing::ValuesIn(kSwitchesAndPause), testing::CaseName());

}  // namespace
}  // namespace qor8
