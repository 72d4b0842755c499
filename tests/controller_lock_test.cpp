// One controller at a time on a machine, in the three controllers on the simulated card: while
// another controller holds the lock, a controller's start-up shows one box and neither opens a
// card nor starts what polls the mailbox; a controller holds the lock while it runs and lets it
// go as it ends, also where its lock file is removed meanwhile; a lock left by a holder that died is
// taken over; one mailbox serves one controller, also where its folder is made after the
// controllers started.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QLockFile>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "board/board_test_support.h"
#include "common/control_mailbox.h"
#include "common/testing/case_names.h"
#include "common/testing/fixed_clock.h"
#include "common/testing/scripted_dialogs.h"
#include "common/ui/controller_lock.h"
#include "common/ui/qt_clock.h"
#include "random/engine/random_context.h"
#include "random/ui/frm_tam.h"
#include "random/ui/random_program.h"
#include "shock/engine/shock_context.h"
#include "shock/ui/frm_mok.h"
#include "shock/ui/shock_program.h"
#include "sine/engine/sine_context.h"
#include "sine/ui/frm_jov.h"
#include "sine/ui/pass_scheduler.h"
#include "sine/ui/sine_program.h"
#include "tests/controller_folder.h"
#include "tests/running_program.h"

namespace qor8 {
namespace {

using testing::PrintTo;  // cases print as their names

constexpr const char* kOneAtATime = "Only one Qor-8 controller at a time";

// A controller built as main() builds it, its start-up run.
class Started {
 public:
  virtual ~Started() = default;
  virtual QWidget& Window() = 0;
  // The timer that runs the ticks or passes, and with them the mailbox polls, is running.
  virtual bool Polling() = 0;
  // Software Remote Control on or off (the mailbox polled or not).
  virtual void PollMailbox(bool on) = 0;
  virtual ControlMailbox& Kept() = 0;
};

template <class Program>
class Run : public Started {
 public:
  Run(Dialogs& dialogs, Clock& clock) : program_(dialogs, clock) { program_.RunStartUp(); }
  QWidget& Window() override { return program_.Window(); }
  bool Polling() override;
  void PollMailbox(bool on) override { program_.Context().Params(kSoftwareRemote) = on ? 1.0f : 0.0f; }
  ControlMailbox& Kept() override;

 private:
  static constexpr int kSoftwareRemote = 30;  // the same setting in the three programs
  Program program_;
};

template <>
bool Run<RandomProgram>::Polling() {
  return program_.Window().UpdateTimer().isActive();
}
template <>
bool Run<ShockProgram>::Polling() {
  return program_.Window().Timer3().isActive();
}
template <>
bool Run<SineProgram>::Polling() {
  return program_.Scheduler().Timer().isActive();
}

template <>
ControlMailbox& Run<RandomProgram>::Kept() {
  return program_.Context().state.remote.Mailbox;
}
template <>
ControlMailbox& Run<ShockProgram>::Kept() {
  return program_.Context().state.remote.Mailbox;
}
template <>
ControlMailbox& Run<SineProgram>::Kept() {
  return program_.Context().Mailbox;
}

// The runtime folder put back as the test ends.
struct RuntimeBack {
  std::string folder = std::getenv("XDG_RUNTIME_DIR");
  ~RuntimeBack() { setenv("XDG_RUNTIME_DIR", folder.c_str(), 1); }
};

struct ControllerCase {
  const char* name;
  std::function<std::unique_ptr<Started>(Dialogs&, Clock&)> start;
};

template <class Program>
ControllerCase Case(const char* name) {
  return {name, [](Dialogs& d, Clock& c) { return std::make_unique<Run<Program>>(d, c); }};
}

class ControllerLockTest : public ::testing::TestWithParam<ControllerCase>, public testing::ControllerFolder {
 protected:
  ControllerLockTest() {
    WriteFile("QorControl.dat", kRecord);  // an abort waiting for whoever polls
    UseSim({.cards = 1});
  }

  std::unique_ptr<Started> Start() { return GetParam().start(dialogs, clock); }

  std::vector<ShownMessageBox> LockBoxes() const { return LockBoxes(dialogs); }
  static std::vector<ShownMessageBox> LockBoxes(const ScriptedDialogs& dialogs) {
    std::vector<ShownMessageBox> found;
    std::copy_if(dialogs.messages.begin(), dialogs.messages.end(), std::back_inserter(found),
                 [](const ShownMessageBox& box) { return box.text.find(kOneAtATime) != std::string::npos; });
    return found;
  }
  bool CardOpened() const { return CardsOpened() > 0; }
  std::size_t CardsOpened() const {
    const auto log = SimLog();
    return std::count_if(log.begin(), log.end(), [](const std::string& line) { return line.find("daqOpen") != std::string::npos; });
  }

  static constexpr const char* kRecord = "2\r\n\"\"\r\n0\r\n";
  ScriptedDialogs dialogs;
  FixedClock clock;
};

// Another controller runs (it holds the lock): the start-up says so in one box, and nothing
// else happens: no card opened, no window, nothing polling the mailbox, the record left as it
// was, and the other controller's lock still its own.
TEST_P(ControllerLockTest, WhileAnotherRunsTheStartUpSaysSoOnceAndTouchesNothing) {
  QLockFile other(ControllerLock::Path());
  other.setStaleLockTime(0);
  ASSERT_TRUE(other.tryLock(0));

  const auto second = Start();
  QCoreApplication::processEvents();

  ASSERT_EQ(dialogs.messages.size(), 1u) << dialogs.messages.front().text;
  const ShownMessageBox& box = dialogs.messages.front();
  EXPECT_NE(box.text.find(kOneAtATime), std::string::npos) << box.text;
  EXPECT_NE(box.text.find(GetParam().name), std::string::npos) << box.text;
  EXPECT_EQ(box.icon, Icon::Warning);
  EXPECT_EQ(box.buttons, Buttons::Ok);
  EXPECT_FALSE(CardOpened()) << "a card was opened";
  EXPECT_FALSE(second->Polling()) << "the mailbox is polled";
  EXPECT_FALSE(second->Window().isVisible());
  EXPECT_EQ(ReadFile("QorControl.dat"), kRecord);
  EXPECT_TRUE(other.isLocked());
  EXPECT_TRUE(RunningController().has_value());
}

// A lock left by a controller that died (a crash: its process is gone) does not hold the next
// one back; that one holds the lock while it runs and lets it go as it ends.
TEST_P(ControllerLockTest, ADeadHoldersLockIsTakenOverAndTheLockGoesWithTheController) {
  const pid_t crashed = fork();
  ASSERT_GE(crashed, 0);
  if (crashed == 0) {
    QLockFile left(ControllerLock::Path());
    _exit(left.tryLock(0) ? 0 : 1);  // ends without letting go
  }
  int status = 0;
  ASSERT_EQ(waitpid(crashed, &status, 0), crashed);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the crashed holder took no lock";
  ASSERT_TRUE(QFile::exists(ControllerLock::Path()));

  auto running = Start();
  EXPECT_TRUE(LockBoxes().empty()) << LockBoxes().front().text;
  EXPECT_TRUE(CardOpened());
  EXPECT_TRUE(running->Polling());
  EXPECT_TRUE(RunningController().has_value()) << "the lock is not held while the controller runs";

  running.reset();
  EXPECT_FALSE(RunningController().has_value()) << "the lock stayed after the controller ended";
  const auto next = Start();
  EXPECT_TRUE(LockBoxes().empty()) << LockBoxes().front().text;
}

// Two sessions with runtime folders of their own share one mailbox (the second names it through a
// link to its folder): the second controller is refused as a second one in one runtime folder
// is, with the same box, touching nothing; once the first has ended, it starts.
TEST_P(ControllerLockTest, ASecondControllerOnTheSameMailboxIsRefusedWhateverItsRuntimeFolder) {
  RuntimeBack back;
  const std::string first = Folder() + "/run1", second = Folder() + "/run2", link = Folder() + "/link";
  ASSERT_EQ(mkdir(first.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(second.c_str(), 0700), 0);
  ASSERT_EQ(symlink(Folder().c_str(), link.c_str()), 0);
  setenv("XDG_RUNTIME_DIR", first.c_str(), 1);
  auto running = Start();
  ASSERT_TRUE(LockBoxes().empty()) << LockBoxes().front().text;
  ASSERT_TRUE(running->Polling());

  setenv("XDG_RUNTIME_DIR", second.c_str(), 1);
  setenv("QOR8_MAILBOX", (link + "/QorControl.dat").c_str(), 1);
  const std::string left = ReadFile("QorControl.dat");
  const std::size_t opened = CardsOpened();
  const auto refused = Start();
  const std::vector<ShownMessageBox> boxes = LockBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  const ShownMessageBox& box = boxes.front();
  EXPECT_NE(box.text.find(GetParam().name), std::string::npos) << box.text;
  EXPECT_EQ(box.icon, Icon::Warning);
  EXPECT_EQ(CardsOpened(), opened) << "a card was opened";
  EXPECT_FALSE(refused->Polling()) << "the mailbox is polled";
  EXPECT_FALSE(refused->Window().isVisible());
  EXPECT_EQ(ReadFile("QorControl.dat"), left);
  EXPECT_TRUE(RunningController().has_value());

  running.reset();
  EXPECT_FALSE(RunningController().has_value()) << "the mailbox's lock stayed after the controller ended";
  const auto next = Start();
  EXPECT_EQ(LockBoxes().size(), 1u) << LockBoxes().back().text;
  EXPECT_TRUE(next->Polling());
}

// Two controllers started while the mailbox's folder is not there yet (the outside software makes
// it later): once it is made, one of them takes the mailbox and the other leaves it alone, so a
// code the one writes stays there for the outside software, not taken by the other as a record.
// As the one ends, the other takes the mailbox over and takes the records written after.
TEST_P(ControllerLockTest, ControllersStartedBeforeTheMailboxsFolderShareItNot) {
  RuntimeBack back;
  const std::string later = Folder() + "/later", mailbox = later + "/QorControl.dat";
  setenv("QOR8_MAILBOX", mailbox.c_str(), 1);
  QtClock live;
  ScriptedDialogs otherDialogs;
  std::unique_ptr<Started> runs[2];
  for (int i = 0; i < 2; ++i) {
    const std::string runtime = Folder() + "/run" + std::to_string(i);
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    runs[i] = GetParam().start(i == 0 ? dialogs : otherDialogs, live);
    ASSERT_TRUE(runs[i]->Polling());
    runs[i]->PollMailbox(true);
  }
  ASSERT_TRUE(LockBoxes().empty()) << LockBoxes().front().text;
  ASSERT_TRUE(LockBoxes(otherDialogs).empty()) << LockBoxes(otherDialogs).front().text;

  ASSERT_EQ(mkdir(later.c_str(), 0700), 0);
  const std::string record = "64\r\n\"\"\r\n";  // no action: the command alone
  WriteFile("later/QorControl.dat", record);
  ASSERT_TRUE(testing::RunUntil([&] { return ReadFile("later/QorControl.dat") != record; }));
  const auto holds = [&](Started& run) {
    return run.Kept().Guard() != nullptr && run.Kept().Guard()->MayUse(mailbox) == MailboxGuard::Use::kHeld;
  };
  ASSERT_NE(holds(*runs[0]), holds(*runs[1])) << "not one controller holds the mailbox";
  const int one = holds(*runs[0]) ? 0 : 1;

  // The one writes a code with its own poll off (as Qor8Jov writes its run-state code).
  runs[one]->PollMailbox(false);
  testing::RunFor(500);  // a poll of the one's under way ends
  runs[one]->Kept().WriteOwn(mailbox, {MailboxItem{false, 1, {}}});
  testing::RunFor(3000);
  EXPECT_EQ(ReadFile("later/QorControl.dat"), "1\r\n") << "the other controller took the code";

  runs[one].reset();
  ASSERT_TRUE(testing::RunUntil([&] { return ReadFile("later/QorControl.dat") != "1\r\n"; }))
      << "the mailbox was not taken over";
  WriteFile("later/QorControl.dat", record);
  EXPECT_TRUE(testing::RunUntil([&] { return ReadFile("later/QorControl.dat") != record; }));
}

// A lock file that names no controller (left empty or unreadable by a power cut or a full disk
// while it was made) holds no launch back, beside the runtime folder's lock or the mailbox's.
TEST_P(ControllerLockTest, ALockThatNamesNoControllerIsTakenOver) {
  for (const QString& path : {ControllerLock::Path(), ControllerLock::MailboxPath()}) {
    for (const char* text : {"", "garbage"}) {
      SCOPED_TRACE(path.toStdString() + " holding \"" + text + "\"");
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(text);
      file.close();
      // Made a while ago: one being made names its controller within moments.
      std::filesystem::last_write_time(path.toStdString(), std::filesystem::file_time_type::clock::now() - std::chrono::seconds(5));
      const std::size_t boxes = LockBoxes().size();
      auto running = Start();
      EXPECT_EQ(LockBoxes().size(), boxes) << LockBoxes().back().text;
      EXPECT_TRUE(running->Polling());
    }
  }
}

// The mailbox's folder removed and made again while a controller runs (as test-station software
// may do as it starts), and a second controller launched on it: the first finds its lock gone
// and leaves the mailbox to the one that holds it now, so the two never share it.
TEST_P(ControllerLockTest, AMailboxFolderMadeAgainServesOneController) {
  RuntimeBack back;
  const std::string exchange = Folder() + "/exchange", mailbox = exchange + "/QorControl.dat";
  ASSERT_EQ(mkdir(exchange.c_str(), 0700), 0);
  WriteFile("exchange/QorControl.dat", kRecord);
  setenv("QOR8_MAILBOX", mailbox.c_str(), 1);
  std::unique_ptr<Started> runs[2];
  ScriptedDialogs otherDialogs;
  for (int i = 0; i < 2; ++i) {
    const std::string runtime = Folder() + "/run" + std::to_string(i);
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    if (i == 1) {  // the folder made again, as the second controller launches
      std::filesystem::remove_all(exchange);
      ASSERT_EQ(mkdir(exchange.c_str(), 0700), 0);
      WriteFile("exchange/QorControl.dat", kRecord);
    }
    runs[i] = GetParam().start(i == 0 ? dialogs : otherDialogs, clock);
    ASSERT_TRUE(runs[i]->Polling());
  }
  ASSERT_TRUE(LockBoxes(otherDialogs).empty()) << LockBoxes(otherDialogs).front().text;
  const auto use = [&](Started& run) { return run.Kept().Guard()->MayUse(mailbox); };
  EXPECT_EQ(use(*runs[1]), MailboxGuard::Use::kHeld);
  EXPECT_EQ(use(*runs[0]), MailboxGuard::Use::kRefused) << "both controllers use the mailbox";
  runs[1].reset();
  EXPECT_EQ(use(*runs[0]), MailboxGuard::Use::kTakenOver) << "the mailbox was not taken again";
}

// Both lock files removed while a controller runs (by hand, or by a cleaner of old files): a
// second controller launched then is refused all the same, with one box saying the first runs and
// its file was removed, and opens no card, also when it names the runtime folder through a link;
// once the first has ended, the next one starts.
TEST_P(ControllerLockTest, ALockFileRemovedWhileItsHolderRunsStillRefuses) {
  RuntimeBack back;
  const std::string link = Folder() + "/runtime-link";
  ASSERT_EQ(symlink(back.folder.c_str(), link.c_str()), 0);
  auto running = Start();
  ASSERT_TRUE(running->Polling());
  ASSERT_TRUE(QFile::remove(ControllerLock::Path()));
  ASSERT_TRUE(QFile::remove(ControllerLock::MailboxPath()));
  EXPECT_TRUE(RunningController().has_value());

  const std::size_t opened = CardsOpened();
  const std::string left = ReadFile("QorControl.dat");
  const auto second = Start();
  const std::vector<ShownMessageBox> boxes = LockBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes.front().text.find("has been removed"), std::string::npos) << boxes.front().text;
  EXPECT_EQ(CardsOpened(), opened) << "a card was opened";
  EXPECT_FALSE(second->Polling()) << "the mailbox is polled";
  EXPECT_EQ(ReadFile("QorControl.dat"), left);

  setenv("XDG_RUNTIME_DIR", link.c_str(), 1);
  const auto linked = Start();
  EXPECT_EQ(LockBoxes().size(), 2u) << "the runtime folder named through a link let a second one in";
  EXPECT_EQ(CardsOpened(), opened) << "a card was opened";
  setenv("XDG_RUNTIME_DIR", back.folder.c_str(), 1);

  running.reset();
  EXPECT_FALSE(RunningController().has_value()) << "the lock stayed after the controller ended";
  const auto next = Start();
  EXPECT_EQ(LockBoxes().size(), 2u) << LockBoxes().back().text;
  EXPECT_TRUE(next->Polling());
}

// The refusal says who holds the lock, or, where that cannot be told, which file to remove, or
// which file cannot be made: never "another controller" when none runs.
class ControllerLockRefusalTest : public ::testing::Test, public testing::ControllerFolder {};

TEST_F(ControllerLockRefusalTest, TheBoxNamesTheHolderOrTheFile) {
  const std::string folder = Folder();
  QLockFile held(QString::fromStdString(folder + "/held.lock"));
  ASSERT_TRUE(held.tryLock(0));
  QLockFile second(held.fileName());
  ASSERT_FALSE(second.tryLock(0));
  const std::string named = ControllerLock::RefusalText("Qor8Mok", second);
  EXPECT_NE(named.find("controller_lock_tests is running on this computer"), std::string::npos) << named;

  QFile(QString::fromStdString(folder + "/nameless.lock")).open(QIODevice::WriteOnly);
  QLockFile nameless(QString::fromStdString(folder + "/nameless.lock"));
  nameless.setStaleLockTime(0);
  ASSERT_FALSE(nameless.tryLock(0));
  const std::string unknown = ControllerLock::RefusalText("Qor8Mok", nameless);
  EXPECT_NE(unknown.find("remove that file"), std::string::npos) << unknown;
  EXPECT_NE(unknown.find("nameless.lock"), std::string::npos) << unknown;

  QLockFile unmade(QString::fromStdString(folder + "/no such folder/x.lock"));
  ASSERT_FALSE(unmade.tryLock(0));
  const std::string cannot = ControllerLock::RefusalText("Qor8Mok", unmade);
  EXPECT_NE(cannot.find("cannot be made"), std::string::npos) << cannot;
  EXPECT_EQ(cannot.find("Close"), std::string::npos) << cannot;
}

INSTANTIATE_TEST_SUITE_P(Controllers, ControllerLockTest,
                         ::testing::Values(Case<RandomProgram>("Qor8Tam"), Case<ShockProgram>("Qor8Mok"),
                                           Case<SineProgram>("Qor8Jov")),
                         testing::CaseName{});

}  // namespace
}  // namespace qor8
