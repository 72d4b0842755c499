// Qor8Jov's drive against the simulated card's log while a command that restarts the hardware
// or loads a profile shows a box: behind the box the loop stands with the shaker at its minimum
// drive (the scales stand at placeholders there), and once the command is done the servo
// brings the level back. A stop from outside acts behind such a box at once; a start waits.

#include <QAction>
#include <QPushButton>
#include <algorithm>
#include <string>
#include <vector>

#include "common/profile_load.h"
#include "common/testing/profile_text.h"
#include "sine/engine/sine_settings.h"
#include "sine/ui/frm_sine_profile.h"
#include "tests/sine_program_fixture.h"

namespace qor8 {
namespace {

constexpr float kFirstPointHz = 100.0f;
constexpr float kLevelG = 40.0f;
constexpr int kMinimumWord = 0;
constexpr int kPassesBehindBox = 60;
constexpr const char* kLimitBox = "Test specified Acceleration";

void Click(FrmJov& frm, const char* action) { frm.findChild<QAction*>(action)->trigger(); }

struct HoldingCommand {
  const char* name;
  bool demoFirst;  // the servo is switched on in demo mode, which the command leaves
  bool asksFirst;  // an input box or file dialog comes before anything changes
  bool servoStaysOn;  // false where the command reopens the cards or takes them up: the test ends
  void (*run)(ScriptedDialogs&, FrmJov&);
};

void PrintTo(const HoldingCommand& command, std::ostream* out) { *out << command.name; }

class SineCommandHoldFixture : public testing::SineProgramTest {
 protected:
  // A 40 g test from 100 to 2000 Hz at 10 mV/g; a row past the profile's end above the system
  // A limit makes each profile check show one box and change nothing.
  void LaunchFortyGTest() {
    UseSim({.cards = 1});
    WriteDefaultProfile([](SineContext& ctx) {
      ctx.Params(kSineSoftwareRemote) = 1;
      ctx.Params(kSineHardwareRemote) = 2;
      ctx.Params(kSineLowerLimit) = kFirstPointHz;
      ctx.Params(kSineUpperLimit) = 2000.0f;
      SineProfile& p = ctx.state.profile;
      const float rows[][3] = {{kFirstPointHz, 3, kLevelG}, {2000.0f, 3, kLevelG}, {0, 3, 150.0f}, {0, 0, 0}, {0, 0, 0}};
      for (int row = 1; row <= 5; ++row) {
        p.BreakpointFreq(row) = rows[row - 1][0];
        p.BreakpointKind(row) = rows[row - 1][1];
        p.BreakpointLevel(row) = rows[row - 1][2];
      }
    });
    Launch();
    ASSERT_EQ(Ctx().state.run.DemoMode, 0.0f);
    ASSERT_EQ(Ctx().state.run.Frequency, kFirstPointHz);
  }

  void ServoOnAndSettle() {
    PostMailbox("1");
    for (int pass = 0; pass < 80; ++pass) Pass();
    ASSERT_EQ(Ctx().state.run.ServoRunning, 1.0f);
  }

  std::vector<int> WordsSince(std::size_t line) const {
    const std::vector<std::string> log = SimLog();
    std::vector<int> words;
    for (std::size_t i = line; i < log.size(); ++i) {
      if (log[i].rfind("REG24 0 0 ", 0) == 0) words.push_back(std::stoi(log[i].substr(10)));
    }
    return words;
  }
};

class SineCommandHoldTest : public SineCommandHoldFixture, public ::testing::WithParamInterface<HoldingCommand> {};

// Behind the command's own question the loop runs; the profile check's box comes up with the
// card at the minimum word, the passes the test runs behind it raise no word above the one in
// force before the command began its changes, and after the command the loop runs again.
TEST_P(SineCommandHoldTest, NoPassRunsBehindTheBoxOfAHalfDoneCommand) {
  const HoldingCommand& command = GetParam();
  LaunchFortyGTest();
  if (command.demoFirst) Trigger("mnuRunDemo");
  ServoOnAndSettle();
  int before = LastAmplitudeWord();
  if (!command.demoFirst) {
    ASSERT_GT(before, 500) << "the 40 g test never came up";
  }
  std::size_t mark = SimLog().size();

  int passesBehindQuestion = 0;
  const auto question = [&] {
    const float counter = Ctx().state.run.PassCounter;
    Pass();
    if (Ctx().state.run.PassCounter != counter) ++passesBehindQuestion;
    before = LastAmplitudeWord();
    mark = SimLog().size();
  };
  dialogs.onInput = [&](const ShownInputBox&) { question(); };
  dialogs.onFileDialog = [&](const FileDialogRequest&) { question(); };
  std::vector<int> wordsAtBox;
  dialogs.onMessage = [&](const ShownMessageBox& box) {
    if (box.text.find(kLimitBox) == std::string::npos) return;
    wordsAtBox.push_back(LastAmplitudeWord());
    for (int pass = 0; pass < kPassesBehindBox; ++pass) Pass();
  };
  command.run(dialogs, Frm());
  dialogs.onMessage = nullptr;
  dialogs.onInput = nullptr;
  dialogs.onFileDialog = nullptr;

  EXPECT_EQ(passesBehindQuestion, command.asksFirst ? 1 : 0);
  ASSERT_EQ(wordsAtBox.size(), 1u) << "the profile check showed no box";
  EXPECT_EQ(wordsAtBox.front(), kMinimumWord) << "the shaker was driven as the box appeared";
  const std::vector<int> during = WordsSince(mark);
  ASSERT_FALSE(during.empty());
  EXPECT_LE(*std::max_element(during.begin(), during.end()), before) << "a pass raised the drive behind the box";
  EXPECT_EQ(during.back(), kMinimumWord);

  for (int pass = 0; pass < 80; ++pass) Pass();
  EXPECT_EQ(Ctx().state.run.ServoRunning, command.servoStaysOn ? 1.0f : 0.0f);
  if (command.servoStaysOn) {
    EXPECT_GT(LastAmplitudeWord(), std::max(before, 1) / 2) << "the servo never brought the level back";
    EXPECT_EQ(Ctx().state.run.AbortCode, 0.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Callers, SineCommandHoldTest,
    ::testing::Values(HoldingCommand{"UpdateProfile", false, false, true,
                                     [](ScriptedDialogs&, FrmJov& frm) {
                                       Click(frm, "mnuTestModify");
                                       frm.ProfileEditor()->UpdateButton().click();
                                     }},
                      HoldingCommand{"FileOpen", false, true, false,
                                     [](ScriptedDialogs& dialogs, FrmJov& frm) {
                                       dialogs.QueueFileName("QorFileS.000");
                                       Click(frm, "mnuFileOpenProfile");
                                     }},
                      HoldingCommand{"Sensitivity", false, true, true,
                                     [](ScriptedDialogs& dialogs, FrmJov& frm) {
                                       dialogs.QueueInput("10");
                                       Click(frm, "mnuInputsSens(0)");
                                     }},
                      HoldingCommand{"MasterAddress", false, true, false,
                                     [](ScriptedDialogs& dialogs, FrmJov& frm) {
                                       dialogs.QueueInput("0");
                                       Click(frm, "mnuSystemAddressMaster");
                                     }},
                      HoldingCommand{"DemoOff", true, false, false,
                                     [](ScriptedDialogs&, FrmJov& frm) { Click(frm, "mnuRunDemo"); }}),
    [](const ::testing::TestParamInfo<HoldingCommand>& info) { return std::string(info.param.name); });

// File > Open Profile, while the servo holds 40 g, of the same profile with every level ten times
// higher and a setting row that holds no number: the passes the timer runs behind the box that
// lists that row find the profile taken in whole (the test aborted on it, the shaker at its
// minimum drive), never the new levels under a servo that still runs.
TEST_F(SineCommandHoldFixture, NoPassRunsBehindTheSettingsBoxOfAnOpenedProfile) {
  LaunchFortyGTest();
  ServoOnAndSettle();
  ASSERT_GT(LastAmplitudeWord(), 300) << "the 40 g test never came up";
  std::string text = ReadFile("QorFileS.000");
  for (int row = 1; row <= 3; ++row) {
    text = WithItem(text, row, 4, std::to_string(10 * static_cast<int>(Ctx().state.profile.BreakpointLevel(row))));
  }
  WriteFile("loud.prf", WithItem(text, 62, 1, "abc"));

  bool servoAtBox = true;
  std::size_t mark = 0;
  dialogs.onMessage = [&](const ShownMessageBox& box) {
    if (box.title != kSettingsNotAsWrittenTitle) return;
    servoAtBox = Ctx().state.run.ServoRunning == 1.0f;
    mark = SimLog().size();
    for (int pass = 0; pass < kPassesBehindBox; ++pass) Pass();
  };
  dialogs.QueueFileName("loud.prf");
  Trigger("mnuFileOpenProfile");
  dialogs.onMessage = nullptr;

  ASSERT_NE(mark, 0u) << "no box listed the setting row";
  EXPECT_FALSE(servoAtBox) << "the box came before the profile was applied";
  EXPECT_EQ(Ctx().state.profile.BreakpointLevel(1), 10 * kLevelG);
  const std::vector<int> behind = WordsSince(mark);
  if (!behind.empty()) {
    EXPECT_EQ(*std::max_element(behind.begin(), behind.end()), kMinimumWord) << "a pass drove behind the box";
  }
}

// A stop or start from outside that arrives while Update Profile's check box holds the loop.
struct HeldArrival {
  const char* name;
  bool servoOnBefore;
  const char* record;  // posted to the mailbox; or null
  int input;           // port C for one poll, then released; or 0xFF
  bool servoAfter;     // a start is kept and runs once the hold has ended
};

void PrintTo(const HeldArrival& arrival, std::ostream* out) { *out << arrival.name; }

class SineStopBehindHoldTest : public SineCommandHoldFixture, public ::testing::WithParamInterface<HeldArrival> {};

// An abort from outside acts behind the box at once and the test stays aborted when the hold
// ends; a Servo On pulse waits for the hold and then starts the servo.
TEST_P(SineStopBehindHoldTest, StopsActBehindTheHoldStartsWait) {
  const HeldArrival& arrival = GetParam();
  LaunchFortyGTest();
  if (arrival.servoOnBefore) ServoOnAndSettle();
  bool servoBehindBox = true, testBehindBox = true;
  std::size_t mark = 0;
  dialogs.onMessage = [&](const ShownMessageBox& box) {
    if (box.text.find(kLimitBox) == std::string::npos) return;
    mark = SimLog().size();
    if (arrival.record != nullptr) PostMailbox(arrival.record);
    testing::SetSimulatedPortC(arrival.input);
    Pass();
    testing::SetSimulatedPortC(0xFF);
    for (int pass = 0; pass < 5; ++pass) Pass();
    servoBehindBox = Ctx().state.run.ServoRunning == 1.0f;
    testBehindBox = Ctx().state.run.TestInProgress == 1.0f;
  };
  Click(Frm(), "mnuTestModify");
  Frm().ProfileEditor()->UpdateButton().click();
  dialogs.onMessage = nullptr;
  ASSERT_NE(mark, 0u) << "the profile check showed no box";
  EXPECT_FALSE(servoBehindBox);
  EXPECT_FALSE(testBehindBox) << "the abort waited for the hold";

  for (int pass = 0; pass < 40; ++pass) Pass();
  EXPECT_EQ(Ctx().state.run.ServoRunning, arrival.servoAfter ? 1.0f : 0.0f);
  if (!arrival.servoAfter) {
    const std::vector<int> words = WordsSince(mark);
    EXPECT_EQ(*std::max_element(words.begin(), words.end()), kMinimumWord) << "the drive rose after the abort";
    EXPECT_EQ(Ctx().state.run.TestInProgress, 0.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Arrivals, SineStopBehindHoldTest,
                         ::testing::Values(HeldArrival{"MailboxAbort", true, "2\r\n\"\"", 0xFF, false},
                                           HeldArrival{"MailboxAbortKey", true, "0\r\n\"A\"", 0xFF, false},
                                           HeldArrival{"AbortInputPulse", true, nullptr, 0xFD, false},
                                           HeldArrival{"ServoOnPulseWaits", false, nullptr, 0xFE, true}),
                         [](const ::testing::TestParamInfo<HeldArrival>& info) { return std::string(info.param.name); });

// A mailbox record that asks for an abort and more, arriving while Update Profile's check box
// holds the loop.
struct HeldRecord {
  const char* name;
  const char* record;
  bool flipsAfter;  // its key D turns the sweep once the hold has ended
  bool servoAfter;  // its start runs once the hold has ended
};

void PrintTo(const HeldRecord& held, std::ostream* out) { *out << held.name; }

class SineRecordBehindHoldTest : public SineCommandHoldFixture, public ::testing::WithParamInterface<HeldRecord> {};

// Behind the hold only the abort acts; what else the record asks waits in the mailbox for the
// first pass after the hold, and then acts as the record's order has it (a start the record's
// own abort key withdraws never runs).
TEST_P(SineRecordBehindHoldTest, OnlyTheAbortActsBehindTheHold) {
  const HeldRecord& held = GetParam();
  LaunchFortyGTest();
  ServoOnAndSettle();
  Trigger("mnuRunRun");
  Pass();
  const float direction = Ctx().state.run.SweepDirection;
  bool abortedBehindBox = false;
  float directionBehindBox = 0;
  dialogs.onMessage = [&](const ShownMessageBox& box) {
    if (box.text.find(kLimitBox) == std::string::npos) return;
    PostMailbox(held.record);
    for (int pass = 0; pass < 5; ++pass) Pass();
    abortedBehindBox = Ctx().state.run.TestInProgress == 0.0f && Ctx().state.run.ServoRunning == 0.0f;
    directionBehindBox = Ctx().state.run.SweepDirection;
  };
  Click(Frm(), "mnuTestModify");
  Frm().ProfileEditor()->UpdateButton().click();
  dialogs.onMessage = nullptr;
  EXPECT_TRUE(abortedBehindBox) << "the abort waited for the hold";
  EXPECT_EQ(directionBehindBox, direction) << "the key acted behind the hold";

  for (int pass = 0; pass < 10; ++pass) Pass();
  EXPECT_EQ(Ctx().state.run.SweepDirection, held.flipsAfter ? 3 - direction : direction);
  EXPECT_EQ(Ctx().state.run.ServoRunning, held.servoAfter ? 1.0f : 0.0f);
  EXPECT_EQ(Mailbox().records.size(), 6u) << "the record was not cleared after the hold";
}

INSTANTIATE_TEST_SUITE_P(Records, SineRecordBehindHoldTest,
                         ::testing::Values(HeldRecord{"AbortWithKeyD", "2\r\n\"D\"", true, false},
                                           HeldRecord{"AbortWithKeyS", "2\r\n\"S\"", false, true},
                                           HeldRecord{"ServoOnWithKeyA", "1\r\n\"A\"", false, false}),
                         [](const ::testing::TestParamInfo<HeldRecord>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qor8
