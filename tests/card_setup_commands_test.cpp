// The commands that let go of a program's cards or take them up (Demo Routine, Active Input
// Channels, PCI Card Addresses), each given with a test running, in the three programs as
// main() assembles them on the simulated card: the card's log shows the shaker at drive 0
// with its outputs stopped before the program stops addressing the card, no test going on
// onto a card taken up, and every box after the command with the drive at 0. With two cards: a
// failure on the second card shows its box with the first card, which drives, at drive 0; and
// every path that sets the cards up leaves each card's current sources as the Inputs menu shows.
// After a start-up, an opened profile or demo mode left, the profile's channel count is the one
// in force: the channel menus, the flags and the cards a test reads agree with it.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/board_test_support.h"
#include "board/outboard_ports.h"
#include "board/card_use.h"
#include "common/ui/qt_clock.h"
#include "common/ui/system_commands.h"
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
  bool readFirstCard = false;   // a block read from card 0
  bool readSecondCard = false;  // a block read from card 1
};

CardLogSince LogSince(const std::vector<std::string>& log, std::size_t from) {
  CardLogSince seen;
  for (std::size_t i = from; i < log.size(); ++i) {
    const auto f = Fields(log[i]);
    if (f.size() == 4 && f[0] == "REG24" && f[1] == "0") seen.driveWords.push_back(std::stoi(f[2]) + std::stoi(f[3]));
    if (f.size() >= 2 && f[0] == "daqDacWaveDisarm" && f[1] == "0") seen.outputStopped = true;
    if (f.size() >= 2 && f[0] == "daqAdcTransferBufData") (f[1] == "0" ? seen.readFirstCard : seen.readSecondCard) = true;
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

// The current-source bytes the Inputs menu shows for the first card (channels 1-8) and the
// second (9-16).
template <class Window>
std::pair<int, int> MenuCurrentSources(Window& window) {
  int first = 0, second = 0;
  for (int k = 0; k < 16; ++k) {
    if (!window.Checked("mnuInputsCurrent(" + std::to_string(k) + ")")) continue;
    (k < 8 ? first : second) |= 1 << (k % 8);
  }
  return {first, second};
}

// The last current-source byte latched on each card; -1 where none was.
std::pair<int, int> CardCurrentSources(const std::vector<std::string>& log) {
  std::pair<int, int> held{-1, -1};
  for (const std::string& line : log) {
    const auto f = Fields(line);
    if (f.size() == 3 && f[0] == "REG8") (f[1] == "0" ? held.first : held.second) = std::stoi(f[2]);
  }
  return held;
}

// The name of the profile a path opens.
constexpr const char* kOpenedProfile = "opened.prf";

// A path that takes a profile's channel count (Params(120): 0 four, 1 eight, 2 sixteen) on two
// cards: the start-up from a default profile of `start`, then, unless -1, File > Open Profile of
// a profile of `opened`, or Demo Routine on and off again.
struct ChannelCountPath {
  const char* name;
  int start;
  int opened = -1;
  bool demoOnAndOff = false;
  int InForce() const { return opened >= 0 ? opened : start; }
};
void PrintTo(const ChannelCountPath& c, std::ostream* out) { *out << c.name; }

const ChannelCountPath kChannelCountPaths[] = {
    {"StartUpAtSixteen", 2},
    {"OpenEightWhileAtSixteen", 2, 1},
    {"OpenSixteenWhileAtEight", 1, 2},
};
// Demo mode shows eight channels in Qor8Tam and Qor8Jov whatever the count; leaving it goes
// back to the profile's.
const ChannelCountPath kDemoRoutineAtFour{"DemoRoutineOnAndOffAtFour", 0, -1, true};

// `path` taken after the start-up through the window's items.
template <class Fixture>
void TakeChannelCountPath(Fixture& t, ScriptedDialogs& dialogs, const ChannelCountPath& path, const char* demoItem) {
  if (path.opened >= 0) {
    dialogs.QueueFileName(kOpenedProfile);
    t.Click("mnuFileOpenProfile");
    ASSERT_EQ(t.Ctx().Params(120), static_cast<float>(path.opened)) << "the profile was not opened";
  }
  if (path.demoOnAndOff) {
    t.Click(demoItem);
    t.Click(demoItem);
    ASSERT_EQ(t.Ctx().state.run.DemoMode, 0.0f);
  }
}

// What a program shows and does of its channel count: the ticked Active Input Channels item, the
// two flags, how many Current Sources and Input Sensitivities items are enabled, and whether the
// second card was read.
struct ChannelCountInForce {
  int ticked = 0;
  int eightChannelFlag = 0;
  int slaveBoardFlag = 0;
  int sourceItems = 0;
  int sensitivityItems = 0;
  bool readSecondCard = false;
  bool operator==(const ChannelCountInForce&) const = default;
};
void PrintTo(const ChannelCountInForce& c, std::ostream* out) {
  *out << "{ticked " << c.ticked << ", flags " << c.eightChannelFlag << " " << c.slaveBoardFlag << ", sources "
       << c.sourceItems << ", sensitivities " << c.sensitivityItems << ", second card read " << c.readSecondCard
       << "}";
}

ChannelCountInForce ChannelCountOfSetting(int setting) {
  const int channels = setting == 2 ? 16 : (setting == 1 ? 8 : 4);
  return {channels, setting >= 1 ? 1 : 0, setting == 2 ? 1 : 0, channels, channels, setting == 2};
}

// The count `window` and `board` show, with the cards read as the log says from line `from` on.
ChannelCountInForce ShownChannelCount(const Forms& window, const BoardState& board,
                                      const std::vector<std::string>& log, std::size_t from) {
  ChannelCountInForce shown;
  for (const int channels : {4, 8, 16}) {
    if (window.Checked("mnuSystemActiveChannels" + std::to_string(channels))) shown.ticked += channels;
  }
  shown.eightChannelFlag = board.EightChannelFlag;
  shown.slaveBoardFlag = board.SlaveBoardFlag;
  for (int k = 0; k < 16; ++k) {
    if (window.Enabled(ItemName("mnuInputsCurrent", k))) ++shown.sourceItems;
    if (window.Enabled(ItemName("mnuInputsSens", k))) ++shown.sensitivityItems;
  }
  shown.readSecondCard = LogSince(log, from).readSecondCard;
  return shown;
}

// A failure of the second card injected while a test runs: the driver routine (on card 1), and
// the menu item that makes the program call it, if the test alone does not.
struct SecondCardFailure {
  const char* name;
  const char* fail;
  const char* item = nullptr;
  const char* answer = nullptr;
  const char* toldLast = nullptr;  // the text of the last box, where one follows the failure's
};
void PrintTo(const SecondCardFailure& c, std::ostream* out) { *out << c.name; }

// One path that sets the cards up: its menu items (and the answer to a prompt).
struct SetUpPath {
  const char* name;
  const char* item;
  const char* answer = nullptr;
  const char* then = nullptr;
  const char* file = nullptr;  // a file dialog's answer
};
void PrintTo(const SetUpPath& c, std::ostream* out) { *out << c.name; }

// Channel 1's current source switched on (the two cards' bytes then differ), then `path` taken
// through the window's menu items.
template <class Fixture>
void TakeSetUpPath(Fixture& t, ScriptedDialogs& dialogs, const SetUpPath& path) {
  t.Click("mnuInputsCurrent(0)");
  if (path.answer) dialogs.QueueInput(path.answer);
  if (path.file) dialogs.QueueFileName(path.file);
  t.Click(path.item);
  if (path.then) t.Click(path.then);
}

// The first line from `from` on where card 1 was failed by `failure`'s routine; npos if none.
std::size_t FailedCallOnSecondCard(const std::vector<std::string>& log, std::size_t from, const std::string& failure) {
  const std::string routine = failure.substr(0, failure.find('@'));
  for (std::size_t i = from; i < log.size(); ++i) {
    const auto f = Fields(log[i]);
    if (f.size() >= 2 && f[0] == routine && f[1] == "1") return i;
  }
  return std::string::npos;
}

// Gives `command` through the window's menu items.
template <class Fixture>
void Give(Fixture& t, ScriptedDialogs& dialogs, const CardCommand& command) {
  if (command.answer) dialogs.QueueInput(command.answer);
  t.Click(command.item);
  if (command.then) t.Click(command.then);
}

// The second card's set-up failing at the start-up after its outputs were armed (the third port
// write on it).
constexpr const char* kSecondCardSetUpFails = "daqIOWrite@1:5:3";

// True when card 1's outputs were disarmed after the failed call on it (from line `from` on).
bool SecondCardDisarmedAfterItsFailure(const std::vector<std::string>& log, std::size_t from) {
  const std::size_t failed = FailedCallOnSecondCard(log, from, kSecondCardSetUpFails);
  if (failed == std::string::npos) return false;
  return std::any_of(log.begin() + static_cast<long>(failed), log.end(),
                     [](const std::string& line) { return line.rfind("daqDacWaveDisarm 1 ", 0) == 0; });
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

  // A profile of a 600-s test on `interface` (1 the PCI card) with `channels` (Params(120): 1
  // eight on the first card, 2 sixteen on both) and channel 1's current source as `sourceOn`,
  // written as `name`.
  static void WriteProfile(const std::string& name, float interface = 1.0f, float channels = 1.0f,
                           bool sourceOn = false) {
    ScriptedDialogs boxes;
    testing::RecordingRandomForms forms;
    FixedClock fixed;
    ScriptedRandom chance;
    RandomContext profile{RandomPorts{boxes, forms, fixed, chance}};
    SetDefaultParameters(profile);
    profile.Params(kParamTestDuration) = 600;
    profile.Params(kParamActiveChannels) = channels;
    profile.Params(kParamInterface) = interface;
    profile.Params(CurrentSourceIndex(1)) = sourceOn ? 2.0f : 1.0f;
    SeqWriter out(name);
    ASSERT_TRUE(RunStep(boxes, [&](Step& step) { WriteProfileRecord(out, RandomProfileRecord(profile), step); }));
    out.Commit();
  }

  // The default profile; the program started on it.
  void Launch(int cards, float channels = 1.0f, bool icp = false, const char* fail = "") {
    UseSim({.cards = cards, .fail = fail, .icp = icp});
    WriteProfile(kDefaultProfileName, 1.0f, channels);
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

// Checks the boxes `shown` after a failure of the second card: one at least, each with the first
// card at drive 0, and the failure on card 1 in the log from `from` on.
template <class Box>
void ExpectDriveOffAtTheBoxes(const std::vector<Box>& shown, const std::vector<std::string>& log, std::size_t from,
                              const SecondCardFailure& failure) {
  EXPECT_NE(FailedCallOnSecondCard(log, from, failure.fail), std::string::npos) << "the second card never failed";
  ASSERT_FALSE(shown.empty()) << "no box named the failure";
  for (const Box& box : shown) EXPECT_EQ(box.driveWord, 0) << "the first card drives behind: " << box.text;
  if (failure.toldLast) {
    EXPECT_EQ(shown.front().text.rfind("DaqX Error", 0), 0u) << "the failure was not named first";
    EXPECT_EQ(shown.back().text, failure.toldLast);
  }
}

const SecondCardFailure kRandomSecondCardFailures[] = {
    {"Read", "daqAdcTransferBufData@1:5:1"},
    {"TransferStatus", "daqAdcTransferGetStat@1:5:1"},
    {"ArmAtAStartDuringTheTest", "daqAdcArm@1:5:1", "mnuRunStart"},
    {"CurrentSourceWrite", "daqIOWrite@1:5:1", "mnuInputsCurrent(8)", nullptr, kSourceSwitchEndedTestText},
};

class RandomSecondCardTest : public RandomCardTest, public ::testing::WithParamInterface<SecondCardFailure> {};

TEST_P(RandomSecondCardTest, TheBoxComesWithTheDrivingCardAtZero) {
  Launch(2, 2.0f);
  RunAtFullLevel();
  ASSERT_GT(LastWordOf(LogSince(SimLog(), 0)), 0) << "the shaker was never driven";
  const std::size_t before = SimLog().size();
  shown.clear();
  testing::SetSimulatedFailures(GetParam().fail);
  if (GetParam().item) Click(GetParam().item);
  for (int tick = 0; tick < 4; ++tick) Tick();
  ExpectDriveOffAtTheBoxes(shown, SimLog(), before, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Failures, RandomSecondCardTest, ::testing::ValuesIn(kRandomSecondCardFailures),
                         testing::CaseName());

const SetUpPath kRandomSetUps[] = {
    {"MasterAddress", "mnuSystemAddressMaster", "0"},
    {"SlaveAddress", "mnuSystemAddressSlave", "1"},
    {"DemoRoutineOnThenOff", "mnuTestDemo", nullptr, "mnuTestDemo"},
    {"OpenedProfile", "mnuFileOpenProfile", nullptr, nullptr, "sixteen.prf"},
};

class RandomSetUpTest : public RandomCardTest, public ::testing::WithParamInterface<SetUpPath> {};

TEST_P(RandomSetUpTest, EachCardHoldsTheCurrentSourcesTheMenuShows) {
  Launch(2, 2.0f, true);
  WriteProfile("sixteen.prf", 1.0f, 2.0f, true);
  TakeSetUpPath(*this, dialogs, GetParam());
  ASSERT_EQ(Ctx().state.run.DemoMode, 0.0f);
  EXPECT_EQ(CardCurrentSources(SimLog()), MenuCurrentSources(Window()));
}

INSTANTIATE_TEST_SUITE_P(Paths, RandomSetUpTest, ::testing::ValuesIn(kRandomSetUps), testing::CaseName());

// The second card's set-up fails at the start-up after its outputs were armed: they are disarmed.
TEST_F(RandomCardTest, ASecondCardWhoseSetUpFailedAtTheStartUpIsLeftDisarmed) {
  Launch(2, 2.0f, false, kSecondCardSetUpFails);
  EXPECT_FALSE(Ctx().board.CardsSetUp);
  EXPECT_TRUE(SecondCardDisarmedAfterItsFailure(SimLog(), 0)) << "the second card's outputs stayed armed";
}

// Four and eight channels share the card's set-up: a change between them leaves it standing.
TEST_F(RandomCardTest, AStartAfterFourChannelsRunsOnTheSameSetUp) {
  Launch(1);
  Click("mnuSystemActiveChannels4");
  shown.clear();
  Click("mnuRunStart");
  EXPECT_EQ(Ctx().state.run.Running, 1.0f);
  EXPECT_TRUE(shown.empty()) << shown.front().text;
}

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

// After the start-up or an opened profile the profile's channel count is the one in force:
// the menus, the flags and the cards a test reads agree with it.
class RandomChannelCountTest : public RandomCardTest, public ::testing::WithParamInterface<ChannelCountPath> {};

TEST_P(RandomChannelCountTest, TheProfilesChannelCountIsInForce) {
  const ChannelCountPath& path = GetParam();
  if (path.opened >= 0) WriteProfile(kOpenedProfile, 1.0f, static_cast<float>(path.opened));
  Launch(2, static_cast<float>(path.start));
  TakeChannelCountPath(*this, dialogs, path, "mnuTestDemo");
  const std::size_t before = SimLog().size();
  RunAtFullLevel();
  EXPECT_EQ(ShownChannelCount(Window(), Ctx().board, SimLog(), before), ChannelCountOfSetting(path.InForce()));
}

INSTANTIATE_TEST_SUITE_P(Paths, RandomChannelCountTest, ::testing::ValuesIn(kChannelCountPaths), testing::CaseName());
INSTANTIATE_TEST_SUITE_P(DemoRoutine, RandomChannelCountTest, ::testing::Values(kDemoRoutineAtFour), testing::CaseName());

// A change of the channel count through the System menu that takes up or lets go of the second
// card, on two cards: the start after it drives, with no box.
struct CountChange {
  const char* name;
  float from;  // Params(120) at the start-up: 1 eight channels, 2 sixteen
  const char* item;
};
void PrintTo(const CountChange& c, std::ostream* out) { *out << c.name; }

const CountChange kCountChanges[] = {
    {"ToSixteen", 1.0f, "mnuSystemActiveChannels16"},
    {"FromSixteen", 2.0f, "mnuSystemActiveChannels8"},
    {"FromSixteenToFour", 2.0f, "mnuSystemActiveChannels4"},
};

class RandomCountChangeTest : public RandomCardTest, public ::testing::WithParamInterface<CountChange> {};

TEST_P(RandomCountChangeTest, TheStartAfterItDrives) {
  Launch(2, GetParam().from);
  Click(GetParam().item);
  shown.clear();
  RunAtFullLevel();
  EXPECT_GT(LastWordOf(LogSince(SimLog(), 0)), 0) << "the shaker was never driven";
  EXPECT_TRUE(shown.empty()) << shown.front().text;
}

INSTANTIATE_TEST_SUITE_P(Changes, RandomCountChangeTest, ::testing::ValuesIn(kCountChanges), testing::CaseName());

// A profile of sixteen channels on another computer interface: the count is in force, but no
// card is read while a test runs, the second no more than the first.
TEST_F(RandomCardTest, SixteenChannelsOnAnotherInterfaceReadNoCard) {
  Launch(2);
  WriteProfile(kOpenedProfile, 0.0f, 2.0f);
  dialogs.QueueFileName(kOpenedProfile);
  Click("mnuFileOpenProfile");
  ASSERT_EQ(Ctx().board.SlaveBoardFlag, 1);
  const std::size_t before = SimLog().size();
  shown.clear();
  Click("mnuRunStart");
  for (int tick = 0; tick < 10; ++tick) Tick();
  const CardLogSince after = LogSince(SimLog(), before);
  EXPECT_FALSE(after.readFirstCard || after.readSecondCard) << "a card was read";
  for (const Shown& box : shown) EXPECT_EQ(box.text.find("DaqX Error"), std::string::npos) << box.text;
}

// ---- Qor8Jov ----------------------------------------------------------------------------

class SineCardTest : public testing::SineProgramTest {
 public:
  using SineProgramTest::Ctx;
  void Click(const char* item) { Trigger(item); }
  void LaunchOnCard(int cards, float channels = 1.0f, bool icp = false, const char* fail = "") {
    UseSim({.cards = cards, .fail = fail, .icp = icp});
    WriteDefaultProfile([channels](SineContext& ctx) {
      ctx.Params(kSineActiveChannels) = channels;
      ctx.Params(kSineSoftwareRemote) = 1;
    });
    Launch();
    ASSERT_EQ(Ctx().state.run.DemoMode, 0.0f);
  }
  // Each message box from now on, with the drive word on card 0 as it was shown.
  std::vector<BoxAtDriveWord>& WatchBoxes() {
    static_cast<ScriptedDialogs&>(dialogs).onMessage = [this](const ShownMessageBox& box) {
      shown.push_back({box.text, LastWordOf(LogSince(SimLog(), 0))});
    };
    return shown;
  }
  std::vector<BoxAtDriveWord> shown;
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

const SecondCardFailure kSineSecondCardFailures[] = {
    {"Read", "daqAdcTransferBufData@1:5:1"},
    {"TransferStatus", "daqAdcTransferGetStat@1:5:1"},
    {"ArmAtASetUpForASensitivity", "daqAdcArm@1:5:1", "mnuInputsSens(0)", "10"},
    {"CurrentSourceWrite", "daqIOWrite@1:5:1", "mnuInputsCurrent(8)", nullptr, kSourceSwitchEndedTestText},
};

class SineSecondCardTest : public SineCardTest, public ::testing::WithParamInterface<SecondCardFailure> {};

TEST_P(SineSecondCardTest, TheBoxComesWithTheDrivingCardAtZero) {
  LaunchOnCard(2, 2.0f);
  Sweep();
  ASSERT_GT(LastAmplitudeWord(), 0) << "the shaker was never driven";
  const std::size_t before = SimLog().size();
  WatchBoxes();
  testing::SetSimulatedFailures(GetParam().fail);
  if (GetParam().answer) dialogs.QueueInput(GetParam().answer);
  if (GetParam().item) Click(GetParam().item);
  for (int pass = 0; pass < 6; ++pass) Pass();
  ExpectDriveOffAtTheBoxes(shown, SimLog(), before, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Failures, SineSecondCardTest, ::testing::ValuesIn(kSineSecondCardFailures),
                         testing::CaseName());

const SetUpPath kSineSetUps[] = {
    {"MasterAddress", "mnuSystemAddressMaster", "0"},
    {"DemoRoutineOnThenOff", "mnuRunDemo", nullptr, "mnuRunDemo"},
    {"InputSensitivity", "mnuInputsSens(0)", "10"},
    {"OpenedProfile", "mnuFileOpenProfile", nullptr, nullptr, "QorFileS.000"},
};

class SineSetUpTest : public SineCardTest, public ::testing::WithParamInterface<SetUpPath> {};

TEST_P(SineSetUpTest, EachCardHoldsTheCurrentSourcesTheMenuShows) {
  LaunchOnCard(2, 2.0f, true);
  TakeSetUpPath(*this, dialogs, GetParam());
  ASSERT_EQ(Ctx().state.run.DemoMode, 0.0f);
  EXPECT_EQ(CardCurrentSources(SimLog()), MenuCurrentSources(Frm()));
}

INSTANTIATE_TEST_SUITE_P(Paths, SineSetUpTest, ::testing::ValuesIn(kSineSetUps), testing::CaseName());


// The second card's set-up failed at the start-up: each way of Servo On is refused with one box
// that says how to set the cards up, and nothing drives.
enum class ServoOnWay { kMenu, kKey, kMailbox };
struct ServoOnCase {
  const char* name;
  ServoOnWay way;
};
void PrintTo(const ServoOnCase& c, std::ostream* out) { *out << c.name; }

TEST_F(SineCardTest, ASecondCardWhoseSetUpFailedAtTheStartUpIsLeftDisarmed) {
  LaunchOnCard(2, 2.0f, false, kSecondCardSetUpFails);
  EXPECT_TRUE(SecondCardDisarmedAfterItsFailure(SimLog(), 0)) << "the second card's outputs stayed armed";
}

class SineUnsetCardTest : public SineCardTest, public ::testing::WithParamInterface<ServoOnCase> {};

TEST_P(SineUnsetCardTest, ServoOnIsRefusedWithTheBoxThatSaysHowToSetTheCardsUp) {
  LaunchOnCard(2, 2.0f, false, kSecondCardSetUpFails);
  ASSERT_FALSE(Ctx().board.CardsSetUp);
  for (int pass = 0; pass < 5; ++pass) Pass();  // at rest: the unarmed card's read said once
  WatchBoxes();
  for (int round = 0; round < 2; ++round) {
    switch (GetParam().way) {
      case ServoOnWay::kMenu: Click("mnuRunServoOn"); break;
      case ServoOnWay::kKey: Key('S'); break;
      case ServoOnWay::kMailbox: PostMailbox("1"); break;
    }
    for (int pass = 0; pass < 10; ++pass) Pass();
  }
  EXPECT_EQ(Ctx().state.run.ServoRunning, 0.0f);
  EXPECT_LE(Highest(LogSince(SimLog(), 0).driveWords), 0) << "the servo drove";
  ASSERT_EQ(shown.size(), 2u);
  for (const BoxAtDriveWord& box : shown) EXPECT_EQ(box.text, kCardNotSetUpText);
}

const ServoOnCase kServoOnWays[] = {
    {"Menu", ServoOnWay::kMenu}, {"Key", ServoOnWay::kKey}, {"Mailbox", ServoOnWay::kMailbox}};

INSTANTIATE_TEST_SUITE_P(Ways, SineUnsetCardTest, ::testing::ValuesIn(kServoOnWays), testing::CaseName());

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

class SineChannelCountTest : public SineCardTest, public ::testing::WithParamInterface<ChannelCountPath> {};

TEST_P(SineChannelCountTest, TheProfilesChannelCountIsInForce) {
  const ChannelCountPath& path = GetParam();
  if (path.opened >= 0) {
    WriteDefaultProfile([&](SineContext& ctx) { ctx.Params(kSineActiveChannels) = static_cast<float>(path.opened); });
    WriteFile(kOpenedProfile, ReadFile("QorFileS.000"));
  }
  LaunchOnCard(2, static_cast<float>(path.start));
  TakeChannelCountPath(*this, dialogs, path, "mnuRunDemo");
  const std::size_t before = SimLog().size();
  Sweep();
  for (int pass = 0; pass < 10; ++pass) Pass();
  EXPECT_EQ(ShownChannelCount(Frm(), Ctx().board, SimLog(), before), ChannelCountOfSetting(path.InForce()));
}

INSTANTIATE_TEST_SUITE_P(Paths, SineChannelCountTest, ::testing::ValuesIn(kChannelCountPaths), testing::CaseName());
INSTANTIATE_TEST_SUITE_P(DemoRoutine, SineChannelCountTest, ::testing::Values(kDemoRoutineAtFour), testing::CaseName());

class SineCountChangeTest : public SineCardTest, public ::testing::WithParamInterface<CountChange> {};

TEST_P(SineCountChangeTest, ServoOnAfterItDrives) {
  LaunchOnCard(2, GetParam().from);
  Click(GetParam().item);
  WatchBoxes();
  Sweep();
  EXPECT_GT(LastAmplitudeWord(), 0) << "the shaker was never driven";
  EXPECT_TRUE(shown.empty()) << shown.front().text;
}

INSTANTIATE_TEST_SUITE_P(Changes, SineCountChangeTest, ::testing::ValuesIn(kCountChanges), testing::CaseName());

// ---- Qor8Mok ----------------------------------------------------------------------------

class ShockCardTest : public testing::ShockProgramTest {
 public:
  using ShockProgramTest::Ctx;
  void LaunchOnCard(int cards, int channels = 1, bool icp = false, const char* fail = "") {
    UseSimCard({.cards = cards, .fail = fail, .icp = icp});
    WriteDefaultProfile({.pulses = 40, .channels = channels, .pretestDb = kPretestDb});
    Launch();
  }
  static constexpr float kPretestDb = 10;
  static constexpr int kShockPretestSetting = 16;  // Params index of the pretest level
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
  ASSERT_EQ(Ctx().state.run.DemoMode, 0.0f);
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

const SecondCardFailure kShockSecondCardFailures[] = {
    {"Arm", "daqAdcArm@1:5:1"},
    {"SetUpPortWrite", "daqIOWrite@1:5:1"},
    {"Read", "daqAdcTransferBufData@1:5:1"},
};

class ShockSecondCardTest : public ShockCardTest, public ::testing::WithParamInterface<SecondCardFailure> {};

TEST_P(ShockSecondCardTest, TheBoxComesWithTheDrivingCardAtZeroAndItsOutputsStopped) {
  LaunchOnCard(2, 2);
  ASSERT_EQ(Ctx().state.run.DemoMode, 0.0f);
  RunSequence();
  ASSERT_GT(LastDriveWord(), 0) << "the shaker was never driven";
  const std::size_t before = SimLog().size();
  shown.clear();
  testing::SetSimulatedFailures(GetParam().fail);
  for (int pulse = 0; pulse < 3; ++pulse) Repeat();
  const std::vector<std::string> log = SimLog();
  ExpectDriveOffAtTheBoxes(shown, log, before, GetParam());
  EXPECT_FALSE(Running());
  const std::size_t failed = FailedCallOnSecondCard(log, before, GetParam().fail);
  const auto from = log.begin() + static_cast<long>(std::min(failed, log.size()));
  for (const char* card : {"0", "1"}) {
    const std::string disarm = std::string("daqDacWaveDisarm ") + card;
    const bool disarmed =
        std::any_of(from, log.end(), [&](const std::string& line) { return line.rfind(disarm, 0) == 0; });
    EXPECT_TRUE(disarmed) << "card " << card << " stayed armed for its pulse";
  }
}

TEST_F(ShockCardTest, ASecondCardWhoseSetUpFailedAtTheStartUpIsLeftDisarmed) {
  LaunchOnCard(2, 2, false, kSecondCardSetUpFails);
  EXPECT_TRUE(SecondCardDisarmedAfterItsFailure(SimLog(), 0)) << "the second card's outputs stayed armed";
}

INSTANTIATE_TEST_SUITE_P(Failures, ShockSecondCardTest, ::testing::ValuesIn(kShockSecondCardFailures),
                         testing::CaseName());

// The paths of Qor8Mok that set the cards up, from 16 channels (8 for the one that chooses 16).
const SetUpPath kShockSetUps[] = {
    {"MasterAddress", "mnuSystemAddressMaster", "0"},
    {"SixteenChannels", "mnuSystemActiveChannels16"},
    {"TriangleShape", "mnuShockShapeTriangle"},
    {"DemoRoutineOnThenOff", "mnuTestDemo", nullptr, "mnuTestDemo"},
    {"OpenedProfile", "mnuFileOpenProfile", nullptr, nullptr, "QorFileC.000"},
};

class ShockSetUpTest : public ShockCardTest, public ::testing::WithParamInterface<SetUpPath> {};

TEST_P(ShockSetUpTest, EachCardHoldsTheCurrentSourcesTheMenuShowsAndThePretestLevelStands) {
  const SetUpPath& path = GetParam();
  LaunchOnCard(2, std::string(path.item) == "mnuSystemActiveChannels16" ? 1 : 2, true);
  ASSERT_EQ(Ctx().state.run.DemoMode, 0.0f);
  EXPECT_EQ(Ctx().Params(kShockPretestSetting), kPretestDb) << "the start-up replaced the saved pretest level";
  TakeSetUpPath(*this, dialogs, path);
  ASSERT_EQ(Ctx().state.run.DemoMode, 0.0f);
  EXPECT_EQ(CardCurrentSources(SimLog()), MenuCurrentSources(Window()));
  EXPECT_EQ(Ctx().Params(kShockPretestSetting), kPretestDb) << "the set-up replaced the pretest level";
}

INSTANTIATE_TEST_SUITE_P(Paths, ShockSetUpTest, ::testing::ValuesIn(kShockSetUps), testing::CaseName());

// A second card that does not answer when 16 channels are chosen: its own box, and the menu
// shows the demo mode the program went into.
TEST_F(ShockCardTest, AMissingSecondCardIsNamedAndDemoModeShows) {
  LaunchOnCard(1);
  shown.clear();
  Click("mnuSystemActiveChannels16");
  EXPECT_EQ(Ctx().state.run.DemoMode, 1.0f);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, " Second Daq1000 installed, but not connected to computer or not turned on!");
  EXPECT_TRUE(Window().Checked("mnuTestDemo"));
}

class ShockChannelCountTest : public ShockCardTest, public ::testing::WithParamInterface<ChannelCountPath> {};

TEST_P(ShockChannelCountTest, TheProfilesChannelCountIsInForce) {
  const ChannelCountPath& path = GetParam();
  if (path.opened >= 0) {
    WriteDefaultProfile({.pulses = 40, .channels = path.opened, .pretestDb = kPretestDb});
    WriteFile(kOpenedProfile, ReadFile("QorFileC.000"));
  }
  LaunchOnCard(2, path.start);
  ASSERT_EQ(Ctx().state.run.DemoMode, 0.0f);
  TakeChannelCountPath(*this, dialogs, path, "mnuTestDemo");
  const std::size_t before = SimLog().size();
  RunSequence();
  EXPECT_EQ(ShownChannelCount(Window(), Ctx().board, SimLog(), before), ChannelCountOfSetting(path.InForce()));
}

INSTANTIATE_TEST_SUITE_P(Paths, ShockChannelCountTest, ::testing::ValuesIn(kChannelCountPaths), testing::CaseName());

}  // namespace
}  // namespace qor8
