// Inputs > Current Sources while a test runs or stands paused, in the three controllers on the
// simulated card, whose accelerometers need their current source: whichever channel is
// switched, the test is aborted with the drive at 0 on the card before the current-source
// register changes, the shaker stays undriven, the screen shows the test stopped, and once the
// switch is made one box says why the test ended. Qor8Tam's every way of taking a test up again
// shows the settling notice first. A current-source write cut part way is said so, and no start
// of the three programs drives the shaker before the card's register is written whole.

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
#include "sine/engine/sine_settings.h"
#include "tests/card_log.h"
#include "tests/controller_folder.h"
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

// Channel 1's source switched on with card 0's write failing at `nth` port write: two bits are
// in, so its register holds channel 1 off.
constexpr const char* kCutSourceWrite = "daqIOWrite@0:5:9";
constexpr int kChannelOneOn = 1;  // card 0's register with channel 1 on

// The first line from `from` on where card 0's register latched `value`; npos if none.
std::size_t SourcesLatched(const std::vector<std::string>& log, std::size_t from, int value) {
  for (std::size_t i = from; i < log.size(); ++i) {
    const auto f = testing::Fields(log[i]);
    if (f.size() == 3 && f[0] == "REG8" && f[1] == "0" && std::stoi(f[2]) == value) return i;
  }
  return std::string::npos;
}

// The first line from `from` on where card 0 latched a drive above 0; npos if none.
std::size_t FirstDrive(const std::vector<std::string>& log, std::size_t from) {
  for (std::size_t i = from; i < log.size(); ++i) {
    const auto f = testing::Fields(log[i]);
    if (f.size() == 4 && f[0] == "REG24" && f[1] == "0" && std::stoi(f[2]) + std::stoi(f[3]) > 0) return i;
  }
  return std::string::npos;
}

// From line `from` on, card 0 drove the shaker, and only while its register held `wanted`.
void ExpectDrivenOnlyOnTheSourcesShown(const std::vector<std::string>& log, std::size_t from, int wanted) {
  int held = -1, driven = 0, blind = 0, highest = 0;
  for (std::size_t i = from; i < log.size(); ++i) {
    const auto f = testing::Fields(log[i]);
    if (f.size() == 3 && f[0] == "REG8" && f[1] == "0") held = std::stoi(f[2]);
    if (f.size() != 4 || f[0] != "REG24" || f[1] != "0") continue;
    const int drive = std::stoi(f[2]) + std::stoi(f[3]);
    if (drive == 0) continue;
    ++driven;
    if (held != wanted) {
      ++blind;
      highest = std::max(highest, drive);
    }
  }
  EXPECT_GT(driven, 0) << "the start never drove the shaker";
  EXPECT_EQ(blind, 0) << "driven up to " << highest << " with the register not holding " << wanted;
}

// The failure's box, then the box that says the menu is not what the card holds.
void ExpectToldTheSourcesAreNotWritten(const ScriptedDialogs& dialogs) {
  ASSERT_GE(dialogs.messages.size(), 2u);
  const auto& last = dialogs.messages.back();
  EXPECT_EQ(last.text, kSourcesNotWrittenText);
  EXPECT_EQ(dialogs.messages[dialogs.messages.size() - 2].title, "Error!");
}

// ---- Qor8Tam -------------------------------------------------------------------------------

class RandomCurrentSourceTest : public ::testing::Test, public testing::ControllerFolder {
 protected:
  ~RandomCurrentSourceTest() override { program_.reset(); }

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
  // A mailbox record, taken by the next tick.
  void Post(const std::string& command, const std::string& key) {
    std::ofstream(Folder() + "/QorControl.dat", std::ios::binary) << command << "\r\n\"" << key << "\"\r\n";
    Tick();
  }
  void PressKey(const char* key) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(key));
    QApplication::sendEvent(&Window(), &press);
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
      case RestartWay::kKey: return PressKey("R");
      case RestartWay::kRemoteInput:
        testing::SetSimulatedPortC(255 & ~4);  // the restart input, active low
        Tick();
        testing::SetSimulatedPortC(255);
        return;
      case RestartWay::kMailboxCommand: return Post("3", "");
      case RestartWay::kMailboxKey: return Post("0", "R");
    }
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

// Each way a test takes up drive at rest.
enum class StartWay { kMenu, kKey, kRemoteInput, kMailboxCommand, kRestart };

struct StartCase {
  const char* name;
  StartWay way;
};

class RandomCutWriteTest : public RandomCurrentSourceTest, public ::testing::WithParamInterface<StartCase> {
 protected:
  void Start(StartWay way) {
    switch (way) {
      case StartWay::kMenu: return Click("mnuRunStart");
      case StartWay::kKey: return PressKey("S");
      case StartWay::kRemoteInput:
        testing::SetSimulatedPortC(255 & ~1);  // the start input, active low
        Tick();
        testing::SetSimulatedPortC(255);
        return;
      case StartWay::kMailboxCommand: return Post("1", "");
      case StartWay::kRestart: return Click("mnuRunRestart");
    }
  }
};

// Two cards at rest, channel 1's source switched on with the write cut part way: the failure's box
// and one that says the menu is not what the card holds. A start, the settling time long over,
// writes the register whole first, shows the settling notice, and only then drives.
TEST_P(RandomCutWriteTest, AStartWritesTheSourcesWholeAndWaitsForTheSettlingFirst) {
  UseSim({.cards = 2, .icp = true});
  Launch();
  ASSERT_EQ(Ctx().state.run.DemoMode, 0.0f);
  Ctx().Params(kParamTestDuration) = 600;
  Ctx().Params(kParamHardwareRemote) = 0;  // the remote inputs read
  Ctx().Params(kParamSoftwareRemote) = 1;
  Settle();
  testing::SetSimulatedFailures(kCutSourceWrite);
  Click(kChannelOne);
  testing::SetSimulatedFailures("");
  ExpectToldTheSourcesAreNotWritten(dialogs);
  ASSERT_TRUE(Window().Checked(kChannelOne));
  Settle();

  const std::size_t from = SimLog().size();
  const BoxWatch boxes(dialogs, *this);
  Start(GetParam().way);
  for (int tick = 0; tick < 40; ++tick) Tick();
  const std::vector<std::string> log = SimLog();
  ExpectDrivenOnlyOnTheSourcesShown(log, from, kChannelOneOn);
  const auto notices = boxes.Texts("Please wait for the accelerometer to settle");
  ASSERT_FALSE(notices.empty()) << "driven with no settling notice";
  EXPECT_LT(SourcesLatched(log, from, kChannelOneOn), notices[0].logLines) << "the notice came before the write";
  EXPECT_GT(FirstDrive(log, from), notices[0].logLines) << "driven before the notice";
}

const StartCase kRandomStarts[] = {{"Menu", StartWay::kMenu},
                                   {"Key", StartWay::kKey},
                                   {"RemoteInput", StartWay::kRemoteInput},
                                   {"MailboxCommand", StartWay::kMailboxCommand},
                                   {"Restart", StartWay::kRestart}};

INSTANTIATE_TEST_SUITE_P(Starts, RandomCutWriteTest, ::testing::ValuesIn(kRandomStarts), testing::CaseName());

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

enum class ShockStart { kMenuEqualize, kMailboxEqualize, kKeyEqualize };

struct ShockStartCase {
  const char* name;
  ShockStart way;
};

class ShockCutWriteTest : public testing::ShockProgramTest, public ::testing::WithParamInterface<ShockStartCase> {
 protected:
  void Click(const char* item) { Window().findChild<QAction*>(item)->trigger(); }
};

// At rest, channel 1's source switched on with the write cut part way: the boxes say so, and the
// equalization's pulses fire only on the register written whole.
TEST_P(ShockCutWriteTest, PulsesFireOnlyOnTheSourcesWrittenWhole) {
  UseSimCard(kPoweredInputs);
  WriteDefaultProfile({.pulses = 40});
  Launch();
  ASSERT_EQ(Ctx().state.run.DemoMode, 0.0f);
  testing::SetSimulatedFailures(kCutSourceWrite);
  Click(kChannelOne);
  testing::SetSimulatedFailures("");
  ExpectToldTheSourcesAreNotWritten(dialogs);

  const std::size_t from = SimLog().size();
  switch (GetParam().way) {
    case ShockStart::kMailboxEqualize: EqualizeThroughMailbox(); break;
    case ShockStart::kMenuEqualize:
    case ShockStart::kKeyEqualize:
      dialogs.QueueFileName("QorTestC.001");
      dialogs.QueueFileName("QorDataC.001");
      if (GetParam().way == ShockStart::kMenuEqualize) {
        Click("mnuRunEqual");
      } else {
        Post(0, "E");
        Poll();
      }
      clock.Advance(static_cast<std::uint32_t>(Window().Timer1().interval()));
      Window().SettlingTick();
      break;
  }
  ExpectDrivenOnlyOnTheSourcesShown(SimLog(), from, kChannelOneOn);
}

const ShockStartCase kShockStarts[] = {{"MenuEqualize", ShockStart::kMenuEqualize},
                                       {"MailboxEqualize", ShockStart::kMailboxEqualize},
                                       {"MailboxKeyEqualize", ShockStart::kKeyEqualize}};

INSTANTIATE_TEST_SUITE_P(Starts, ShockCutWriteTest, ::testing::ValuesIn(kShockStarts), testing::CaseName());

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

enum class SineStart { kMenu, kKey, kMailbox };

struct SineStartCase {
  const char* name;
  SineStart way;
};

class SineCutWriteTest : public testing::SineProgramTest, public ::testing::WithParamInterface<SineStartCase> {};

// At rest, channel 1's source switched on with the write cut part way: the boxes say so, and Servo
// On writes the register whole before the servo drives.
TEST_P(SineCutWriteTest, ServoOnWritesTheSourcesWholeBeforeItDrives) {
  UseSim({.cards = 2, .icp = true});
  WriteDefaultProfile([](SineContext& ctx) { ctx.Params(kSineSoftwareRemote) = 1; });
  Launch();
  ASSERT_EQ(Ctx().state.run.DemoMode, 0.0f);
  testing::SetSimulatedFailures(kCutSourceWrite);
  Trigger(kChannelOne);
  testing::SetSimulatedFailures("");
  ExpectToldTheSourcesAreNotWritten(dialogs);

  const std::size_t from = SimLog().size();
  switch (GetParam().way) {
    case SineStart::kMenu: Trigger("mnuRunServoOn"); break;
    case SineStart::kKey: Key('S'); break;
    case SineStart::kMailbox: PostMailbox("1"); break;
  }
  for (int pass = 0; pass < 60; ++pass) Pass();
  ASSERT_EQ(Ctx().state.run.ServoRunning, 1.0f);
  ExpectDrivenOnlyOnTheSourcesShown(SimLog(), from, kChannelOneOn);
}

const SineStartCase kSineStarts[] = {
    {"Menu", SineStart::kMenu}, {"Key", SineStart::kKey}, {"Mailbox", SineStart::kMailbox}};

INSTANTIATE_TEST_SUITE_P(Starts, SineCutWriteTest, ::testing::ValuesIn(kSineStarts), testing::CaseName());

}  // namespace
}  // namespace qor8
