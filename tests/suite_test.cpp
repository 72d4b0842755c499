// The four programs as one suite on one machine: the launcher starts the controllers found
// beside it and names the one that is missing, and the three controllers share one folder's
// calibration file and one mailbox. (One controller at a time takes the cards and a mailbox: here
// each runs with a runtime folder of its own, so their locks do not meet, and the controllers
// running at once each poll a mailbox of their own.)

#include <gtest/gtest.h>
#include <signal.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/calibration_file.h"
#include "common/seq_file.h"
#include "common/testing/fixed_clock.h"
#include "common/testing/scratch_path.h"
#include "common/testing/scripted_dialogs.h"
#include "launcher/launcher_form.h"
#include "launcher/program_starter.h"
#include "random/engine/random_context.h"
#include "random/engine/remote_control.h"
#include "random/ui/frm_tam.h"
#include "random/ui/random_program.h"
#include "shock/engine/remote_commands.h"
#include "shock/engine/shock_context.h"
#include "shock/ui/frm_mok.h"
#include "shock/ui/shock_program.h"
#include "sine/engine/remote_control.h"
#include "sine/engine/sine_context.h"
#include "sine/ui/frm_jov.h"
#include "sine/ui/sine_program.h"

namespace qor8 {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A controller program assembled in-process as its main() assembles it, started up.
class Controller {
 public:
  virtual ~Controller() = default;
  virtual QWidget& Window() = 0;
  virtual CalibrationArray& Factors() = 0;
  // One poll of the mailbox, as the program's tick or pass runs it.
  virtual void PollMailbox() = 0;
  // A test is under way (random: running; shock: equalization pending or pulsing; sine: servo on).
  virtual bool Busy() = 0;
};

bool Busy(RandomProgram& p) { return p.Context().state.run.Running == 1.0f; }
bool Busy(ShockProgram& p) { return p.Window().Timer1().isActive() || p.Window().Timer2().isActive(); }
bool Busy(SineProgram& p) { return p.Context().state.run.ServoRunning == 1.0f; }

template <class Program>
class Assembled : public Controller {
 public:
  Assembled(Dialogs& dialogs, Clock& clock) : program_(dialogs, clock) { program_.RunStartUp(); }
  QWidget& Window() override { return program_.Window(); }
  CalibrationArray& Factors() override { return program_.Context().state.profile.CalibrationFactors; }
  void PollMailbox() override { PollRemoteControlFile(program_.Context()); }
  bool Busy() override { return qor8::Busy(program_); }
  Program& Get() { return program_; }

 private:
  Program program_;
};

struct ControllerKind {
  const char* name;
  int block;  // first entry of its 16 calibration factors
  std::function<std::unique_ptr<Controller>(Dialogs&, Clock&)> assemble;
};

template <class Program>
ControllerKind Kind(const char* name, int block) {
  return {name, block, [](Dialogs& d, Clock& c) { return std::make_unique<Assembled<Program>>(d, c); }};
}

const std::array<ControllerKind, 3>& Controllers() {
  static const std::array<ControllerKind, 3> kinds{Kind<RandomProgram>("Qor8Tam", kRandomCalibrationBlock),
                                                   Kind<ShockProgram>("Qor8Mok", kShockCalibrationBlock),
                                                   Kind<SineProgram>("Qor8Jov", kSineCalibrationBlock)};
  return kinds;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The file's lines, each with its line end, so that two files compare byte for byte.
std::vector<std::string> RawLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  while (begin < bytes.size()) {
    const std::size_t end = bytes.find('\n', begin);
    const std::size_t next = end == std::string::npos ? bytes.size() : end + 1;
    lines.push_back(bytes.substr(begin, next - begin));
    begin = next;
  }
  return lines;
}

class SuiteTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (QApplication::instance() == nullptr) {
      static int argc = 1;
      static char name[] = "suite_tests";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);  // lives as long as the test program
    }
  }
  void SetUp() override {
    folder_ = ScratchPath("qor8_suite_");
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    previous_ = fs::current_path();
    fs::current_path(folder_);
    mailbox_ = folder_ / "QorControl.dat";
    setenv("QOR8_MAILBOX", mailbox_.c_str(), 1);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    runtime_ = runtime ? runtime : "";
    setenv("QOR8_DAQX_LIBRARY", (folder_ / "no-such-driver.so").c_str(), 1);  // demo mode
  }
  void TearDown() override {
    fs::current_path(previous_);
    unsetenv("QOR8_MAILBOX");
    if (runtime_.empty()) {
      unsetenv("XDG_RUNTIME_DIR");
    } else {
      setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    }
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // A runtime folder and a mailbox of `name`'s own for the programs started from here on, so
  // that they run beside those started before (a controller holds its mailbox as its folder).
  void OwnRuntimeFolderAndMailbox(const std::string& name) {
    const fs::path runtime = folder_ / ("runtime_" + name);
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);  // as a runtime folder must be
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    setenv("QOR8_MAILBOX", (folder_ / (name + ".dat")).c_str(), 1);
  }

  fs::path folder_;
  fs::path previous_;
  fs::path mailbox_;
  std::string runtime_;
  FixedClock clock;
};

// ---- the launcher ------------------------------------------------------------------------

// The pid of a running process whose program is `program` (none: 0).
pid_t RunningProgram(const fs::path& program) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code unreadable;
    if (fs::read_symlink(entry.path() / "exe", unreadable) == program) return std::stoi(name);
  }
  return 0;
}

pid_t WaitForProgram(const fs::path& program) {
  for (int i = 0; i < 1200; ++i) {  // a minute at most
    if (const pid_t pid = RunningProgram(program)) return pid;
    std::this_thread::sleep_for(50ms);
  }
  return 0;
}

// Each controller left out of a folder holding the other two: the launcher's buttons start
// the two that are there, as programs of that folder running in the working folder, and name
// the missing one in a warning.
TEST_F(SuiteTest, TheLauncherStartsTheControllersBesideItAndNamesTheMissingOne) {
  const fs::path built = fs::path(QOR8_LAUNCHER_PATH).parent_path();
  setenv("QOR8_STARTUP_MS", "0", 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const std::map<std::string, const char*> buttons{{"Qor8Tam", "cmdTam"}, {"Qor8Mok", "cmdMok"}, {"Qor8Jov", "cmdJov"}};
  for (const auto& missing : Controllers()) {
    SCOPED_TRACE(missing.name);
    const fs::path programs = folder_ / (std::string("without_") + missing.name);
    const fs::path work = folder_ / (std::string("work_") + missing.name);
    fs::create_directories(programs);
    fs::create_directories(work);
    for (const auto& kind : Controllers()) {
      if (&kind != &missing) fs::copy_file(built / kind.name, programs / kind.name);
    }
    fs::current_path(work);
    ScriptedDialogs dialogs;
    ProcessStarter starter;
    Qor32Zavo form(dialogs, starter, QString::fromStdString(programs.string()));
    for (const auto& kind : Controllers()) {
      OwnRuntimeFolderAndMailbox(std::string(missing.name) + "_" + kind.name);
      form.findChild<QPushButton*>(buttons.at(kind.name))->click();
    }
    fs::current_path(folder_);

    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Cannot start " + std::string(missing.name) +
                                            ": the program is not installed (" + (programs / missing.name).string() +
                                            " not found).");
    EXPECT_EQ(dialogs.messages[0].icon, Icon::Warning);
    std::vector<pid_t> started;
    for (const auto& kind : Controllers()) {
      if (&kind == &missing) continue;
      const pid_t pid = WaitForProgram(programs / kind.name);
      EXPECT_NE(pid, 0) << kind.name << " did not start";
      if (pid == 0) continue;
      started.push_back(pid);
      EXPECT_EQ(fs::read_symlink(fs::path("/proc") / std::to_string(pid) / "cwd"), work) << kind.name;
    }
    // Still there a while later: each came up rather than failing at once.
    std::this_thread::sleep_for(1500ms);
    for (const auto& kind : Controllers()) {
      if (&kind == &missing) continue;
      EXPECT_NE(RunningProgram(programs / kind.name), 0) << kind.name << " ended";
    }
    for (const pid_t pid : started) ::kill(pid, SIGKILL);
  }
  unsetenv("QOR8_STARTUP_MS");
}

// ---- one calibration file ----------------------------------------------------------------

// All three controllers started on one "Qor8Cal.Dat", each holding the file as it was at its
// start; then each in turn changes its own 16 factors and updates the file. Every update
// rewrites only that block: the other 48 lines stay byte for byte as the file held them, even
// though the program's own copy of them is stale. A fresh start of each reads the end result.
TEST_F(SuiteTest, EachCalibrationUpdateChangesOnlyItsOwnBlock) {
  {
    SeqWriter out(kCalibrationFileName);
    for (int i = 1; i <= 64; ++i) out.WriteLine(1.0f + static_cast<float>(i) / 1000.0f);
    out.Commit();
  }
  std::vector<std::unique_ptr<ScriptedDialogs>> boxes;
  std::vector<std::unique_ptr<Controller>> running;
  for (const auto& kind : Controllers()) {
    OwnRuntimeFolderAndMailbox(kind.name);
    boxes.push_back(std::make_unique<ScriptedDialogs>());
    running.push_back(kind.assemble(*boxes.back(), clock));
    EXPECT_FLOAT_EQ(running.back()->Factors()(kind.block), 1.0f + static_cast<float>(kind.block) / 1000.0f) << kind.name;
  }
  for (std::size_t k = 0; k < Controllers().size(); ++k) {
    const ControllerKind& kind = Controllers()[k];
    SCOPED_TRACE(kind.name);
    const std::vector<std::string> before = RawLines(ReadBytes(kCalibrationFileName));
    ASSERT_EQ(before.size(), 64u);
    for (int i = kind.block; i < kind.block + 16; ++i) running[k]->Factors()(i) = 0.8f + 0.1f * static_cast<float>(k);
    boxes[k]->messages.clear();
    boxes[k]->QueueAnswer(Answer::Yes);  // "This will alter the ... calibration file"
    running[k]->Window().findChild<QAction*>("mnuSystemCalUpdate")->trigger();
    ASSERT_EQ(boxes[k]->messages.size(), 1u) << boxes[k]->messages.back().text;

    const std::vector<std::string> after = RawLines(ReadBytes(kCalibrationFileName));
    ASSERT_EQ(after.size(), 64u);
    for (int i = 1; i <= 64; ++i) {
      const bool own = i >= kind.block && i < kind.block + 16;
      if (own) {
        EXPECT_NE(after[i - 1], before[i - 1]) << "entry " << i;
      } else {
        EXPECT_EQ(after[i - 1], before[i - 1]) << "entry " << i;
      }
    }
  }
  running.clear();

  for (const auto& kind : Controllers()) {
    ScriptedDialogs dialogs;
    const auto fresh = kind.assemble(dialogs, clock);
    for (std::size_t k = 0; k < Controllers().size(); ++k) {
      const int block = Controllers()[k].block;
      EXPECT_FLOAT_EQ(fresh->Factors()(block + 15), 0.8f + 0.1f * static_cast<float>(k)) << kind.name;
    }
    EXPECT_FLOAT_EQ(fresh->Factors()(64), 1.064f) << kind.name;  // nobody's block
  }
}

// ---- one mailbox -------------------------------------------------------------------------

struct MailboxTurn {
  const char* start;        // the record that starts a test, with this program's own items
  const char* abort;        // the record that aborts it
  std::size_t clearedLines;  // the lines of the record the program writes back
};

// One "QorControl.dat" served by each program in turn, the random controller last again: one
// controller at a time on a mailbox, each launched once the one before has ended. Each first
// polls what the one before it left (no action: nothing starts, the file is its own cleared
// record), then is started and aborted through records written for it; the shock and sine
// controllers also take the level (and frequency) of their record.
TEST_F(SuiteTest, OneMailboxServesEachProgramInTurn) {
  std::ofstream(mailbox_, std::ios::binary) << "0\r\n\"\"\r\n";
  const MailboxTurn turns[] = {{"1\r\n\"\"\r\n", "2\r\n\"\"\r\n", 2},
                               {"17\r\n\"\"\r\n5\r\n", "2\r\n\"\"\r\n", 3},
                               {"49\r\n\"\"\r\n2\r\n100\r\n", "2\r\n\"\"\r\n", 6},
                               {"1\r\n\"\"\r\n", "2\r\n\"\"\r\n", 2}};
  for (std::size_t turn = 0; turn < std::size(turns); ++turn) {
    const std::size_t k = turn % Controllers().size();
    SCOPED_TRACE(Controllers()[k].name);
    const std::string left = ReadBytes(mailbox_);
    ScriptedDialogs boxes;
    const std::unique_ptr<Controller> running = Controllers()[k].assemble(boxes, clock);
    Controller& program = *running;
    boxes.messages.clear();  // the start-up's demo-mode and missing-file boxes
    program.PollMailbox();
    EXPECT_FALSE(program.Busy()) << "acted on the record left behind:\n" << left;
    EXPECT_EQ(RawLines(ReadBytes(mailbox_)).size(), turns[turn].clearedLines) << "not read:\n" << left;
    EXPECT_EQ(RawLines(ReadBytes(mailbox_)).front(), "0\r\n");

    std::ofstream(mailbox_, std::ios::binary) << turns[turn].start;
    program.PollMailbox();
    EXPECT_TRUE(program.Busy()) << "start not taken";
    EXPECT_EQ(RawLines(ReadBytes(mailbox_)).size(), turns[turn].clearedLines);
    std::ofstream(mailbox_, std::ios::binary) << turns[turn].abort;
    program.PollMailbox();
    EXPECT_FALSE(program.Busy()) << "abort not taken";
    EXPECT_EQ(RawLines(ReadBytes(mailbox_)).size(), turns[turn].clearedLines);
    if (k == 1) {
      EXPECT_FLOAT_EQ(static_cast<Assembled<ShockProgram>&>(program).Get().Context().state.run.RemoteLevel, 5.0f);
    }
    if (k == 2) {
      const auto& sine = static_cast<Assembled<SineProgram>&>(program).Get().Context().state.run;
      EXPECT_FLOAT_EQ(sine.RemoteLevel, 2.0f);
      EXPECT_FLOAT_EQ(sine.RemoteFrequency, 100.0f);
    }
    // No failure reached a box: only the random start's settling warning (it starts anyway).
    for (const auto& m : boxes.messages) EXPECT_EQ(m.text, "Please wait for the accelerometer to settle");
  }
}

}  // namespace
}  // namespace qor8
