// Qor8Jov as it runs, its passes firing behind its boxes, Auto Export Data ticked and the mailbox
// polled: a Servo On from the key, the button, the remote input or the mailbox asks its name once
// and is carried out once (the program never takes the run-state code it wrote for a command),
// and a Servo On while the servo runs asks nothing: a name dialog shown from inside a pass would
// leave the drive standing with no pass measuring it.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <algorithm>
#include <string>

#include "common/testing/case_names.h"
#include "common/ui/main_window.h"
#include "tests/card_log.h"
#include "tests/outside_commands_rig.h"

namespace qor8::testing {
namespace {

using qor8::testing::PrintTo;

constexpr const char* kExportTitle = " Qor-8 Auto-Export Data";

enum class Source { kKey, kButton, kInput, kMailbox };

struct ServoOnSource {
  const char* name;
  Source source;
};

const ServoOnSource kSources[] = {
    {"KeyS", Source::kKey},
    {"Button", Source::kButton},
    {"RemoteInput", Source::kInput},
    {"Mailbox", Source::kMailbox},
};

class RunningServoOnTest : public ::testing::TestWithParam<ServoOnSource> {
 protected:
  // Launched on the card, the mailbox holding the record of a poll that has run.
  void SetUp() override {
    rig.UseCard();
    rig.WriteDefaultProfile({});
    rig.Dialogs().driveWordNow = [&] { return LastDriveRegister(rig.SimLog()); };  // the amplitude word
    rig.Launch();
    rig.PostMailbox({"0"});
    ASSERT_TRUE(RunUntil([&] { return HoldsPollsRecord(); }));
  }
  void TearDown() override { SetSimulatedPortC(kNoInputHeld); }

  void GiveServoOn(Source source) {
    SetSimulatedPortC(kNoInputHeld);
    switch (source) {
      case Source::kKey: {  // typed into the window, which hands it on as the key preview takes it
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("S"));
        QApplication::sendEvent(KeyReceiver(rig.Get().Window()), &press);
        break;
      }
      case Source::kButton:
        rig.Get().Window().findChild<QAbstractButton*>("cmdServoOn")->click();
        break;
      case Source::kInput: SetSimulatedPortC(kStartInputHeld); break;
      case Source::kMailbox: rig.PostMailbox({"1", "\"\""}); break;
    }
  }

  // The six lines a poll leaves (a run-state code is one line).
  bool HoldsPollsRecord() const {
    const std::string mailbox = rig.Mailbox();
    return std::count(mailbox.begin(), mailbox.end(), '\n') == 6;
  }
  std::size_t ExportDialogs() {
    return std::count_if(rig.Dialogs().seen.begin(), rig.Dialogs().seen.end(),
                         [](const StandingDialogs::Seen& box) { return box.text == kExportTitle; });
  }
  // The card's input disarmed so far: Servo On re-arms it each time it is carried out.
  std::size_t Disarms() const {
    const std::vector<std::string> log = rig.SimLog();
    return std::count_if(log.begin(), log.end(),
                         [](const std::string& line) { return line.rfind("daqAdcDisarm ", 0) == 0; });
  }
  std::size_t BlockReads() const {
    const std::vector<std::string> log = rig.SimLog();
    return std::count_if(log.begin(), log.end(),
                         [](const std::string& line) { return line.rfind("daqAdcTransferBufData ", 0) == 0; });
  }
  const SineRun& Run() { return rig.Get().Context().state.run; }

  SineRig rig;
};

// The name asked once and answered: the servo comes on, and the code "1" its Servo On left in the
// mailbox is read by the next poll as the program's own, not as a second Servo On.
TEST_P(RunningServoOnTest, AsksItsNameOnceAndIsCarriedOutOnce) {
  rig.Dialogs().QueueFileName("QorDataS.001");  // the first dialog's answer; any second is cancelled
  const std::size_t disarms = Disarms();
  GiveServoOn(GetParam().source);
  ASSERT_TRUE(RunUntil([&] { return Run().ServoRunning == 1.0f; }));
  SetSimulatedPortC(kNoInputHeld);
  ASSERT_TRUE(RunUntil([&] { return HoldsPollsRecord(); }));  // the poll after the code has run
  RunFor(500);
  EXPECT_EQ(ExportDialogs(), 1u) << "the name was asked again";
  EXPECT_EQ(Disarms(), disarms + 1) << "the Servo On was carried out again";
  EXPECT_EQ(Run().ServoRunning, 1.0f);
}

// The servo on and driving, a second Servo On asks nothing: it puts the drive back to its start,
// and the passes go on measuring.
TEST_P(RunningServoOnTest, WhileTheServoRunsAsksNothing) {
  rig.Dialogs().QueueFileName("QorDataS.001");
  rig.Get().Window().findChild<QAction*>("mnuRunServoOn")->trigger();
  ASSERT_TRUE(RunUntil([&] { return Run().ServoRunning == 1.0f && LastDriveRegister(rig.SimLog()) > 0; }));
  const std::size_t boxes = rig.Dialogs().seen.size(), disarms = Disarms();
  GiveServoOn(GetParam().source);
  ASSERT_TRUE(RunUntil([&] { return rig.Dialogs().seen.size() > boxes || Disarms() > disarms; }));
  SetSimulatedPortC(kNoInputHeld);
  for (std::size_t i = boxes; i < rig.Dialogs().seen.size(); ++i) {
    ADD_FAILURE() << "asked \"" << rig.Dialogs().seen[i].text << "\" with the drive at "
                  << rig.Dialogs().seen[i].driveWord;
  }
  const std::size_t reads = BlockReads();
  EXPECT_TRUE(RunUntil([&] { return BlockReads() > reads + 5; })) << "the passes stopped";
  EXPECT_EQ(Run().ServoRunning, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Sources, RunningServoOnTest, ::testing::ValuesIn(kSources), CaseName());

}  // namespace
}  // namespace qor8::testing
