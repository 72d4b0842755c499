// Qor8Tam end to end: the whole program, assembled as main() assembles it, runs tests as an
// operator runs them. Each case works in a fresh folder with its own default profile and
// mailbox, starts the test through the mailbox, drives the update tick on a fixed clock moved
// on by the tick's own interval (so a test takes no real time) and answers the name dialogs.
// On the simulated card the card's log shows what the program did to the drive.

#include <dlfcn.h>
#include <sys/stat.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QApplication>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "board/board_test_support.h"
#include "common/profile_load.h"
#include "common/profile_record.h"
#include "common/seq_file.h"
#include "common/testing/file_contents.h"
#include "common/testing/scratch_path.h"
#include "common/step_runner.h"
#include "common/testing/fixed_clock.h"
#include "common/testing/profile_text.h"
#include "common/testing/record_parser.h"
#include "common/testing/scripted_dialogs.h"
#include "common/ui/qt_clock.h"
#include "random/engine/default_profile.h"
#include "random/engine/random_context.h"
#include "random/engine/random_settings.h"
#include "random/engine/run_control.h"
#include "random/engine/testing/random_test_support.h"
#include "random/ui/frm_tam.h"
#include "random/ui/profile_editor.h"
#include "random/ui/random_program.h"
#include "tests/card_log.h"
#include "tests/watching_dialogs.h"
#include "common/testing/case_names.h"

namespace qor8 {
namespace {

using testing::PrintTo;  // cases print as their names

namespace fs = std::filesystem;
using testing::Fields;
using testing::ReadLines;
using testing::SimScenario;

constexpr float kTestSeconds = 12;
constexpr const char* kReportName = "QorTestR.001";
constexpr const char* kExportName = "QorDataR.001";
constexpr const char* kOverTestText = " CONTROL CHANNEL(S)OVER-TEST ";

// What the default profile holds besides the defaults.
struct ProfileChoices {
  float testSeconds = kTestSeconds;
  bool hardwareRemote = false;  // P(20) = 0: the remote inputs on port C are read
  std::function<void(RandomContext&)> change = {};  // anything else the file is to hold
};

// The defaults need nothing of a program to write a profile.
// One card, no remote input active, no failure.
SimScenario OneCard() { return SimScenario{.cards = 1, .portC = 255, .fail = {}, .icp = false}; }

std::uint32_t LittleEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

class RandomEndToEndTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (QApplication::instance() == nullptr) {
      static int argc = 1;
      static char name[] = "random_end_to_end_tests";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);  // lives as long as the test program
    }
  }

  void SetUp() override {
    folder_ = ScratchPath("qor8_e2e_");
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    previous_ = fs::current_path().string();
    fs::current_path(folder_);
    mailbox_ = folder_ + "/QorControl.dat";
    setenv("QOR8_MAILBOX", mailbox_.c_str(), 1);
    unsetenv("DAQX_SIM_GAIN_STEP");
    dialogs.onMessage = [this](const std::string& text, const std::string&) {
      driveWhenShown.push_back({text, LastDriveWord()});
    };
  }

  void TearDown() override {
    program_.reset();
    unsetenv("DAQX_SIM_GAIN_STEP");
    fs::current_path(previous_);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // ---- set-up ----------------------------------------------------------------------------

  void UseSim(const SimScenario& scenario = OneCard(), const std::string& gainStep = {}) {
    if (!gainStep.empty()) setenv("DAQX_SIM_GAIN_STEP", gainStep.c_str(), 1);
    testing::UseSimulatedCard(scenario, LogPath());
  }
  void UseNoDriver() { setenv("QOR8_DAQX_LIBRARY", (folder_ + "/no-such-driver.so").c_str(), 1); }

  // "QorFileR.000": the defaults with a short test, Auto Save Report, Auto Export Data and
  // the mailbox switched on, written with the profile writer. Keeps the written view's values.
  void WriteDefaultProfile(const ProfileChoices& choices = {}) {
    ScriptedDialogs boxes;
    testing::RecordingRandomForms forms;
    FixedClock fixed;
    ScriptedRandom chance;
    profile_ = std::make_unique<RandomContext>(RandomPorts{boxes, forms, fixed, chance});
    SetDefaultParameters(*profile_);
    ParamsArray& p = profile_->Params;
    p(kParamTestDuration) = choices.testSeconds;
    p(kParamAutoSave) = 1;
    p(kParamAutoExport) = 1;
    p(kParamSoftwareRemote) = 1;
    p(kParamHardwareRemote) = choices.hardwareRemote ? 0.0f : 1.0f;
    p(kParamActiveChannels) = 1;  // 8 channels: one card
    profile_->state.profile.TestTitle = "END TO END";
    if (choices.change) choices.change(*profile_);
    SeqWriter out(kDefaultProfileName);
    const bool written = RunStep(boxes, [&](Step& step) { WriteProfileRecord(out, RandomProfileRecord(*profile_), step); });
    ASSERT_TRUE(written);
    out.Commit();
    ASSERT_TRUE(boxes.messages.empty());
  }

  // The program as main() builds it, on our boxes, clock and a seeded chance; start-up run.
  void Launch() {
    program_ = std::make_unique<RandomProgram>(dialogs, clock, &random_);
    program_->RunStartUp();
    // The ticks are driven by hand, on the fixed clock; the real timers stay out of it.
    Window().UpdateTimer().stop();
    // The operator waits for the accelerometers to settle before starting.
    Window().StartupTimer().stop();
  }

  FrmTam& Window() { return program_->Window(); }
  RandomContext& Ctx() { return program_->Context(); }

  // ---- operating ---------------------------------------------------------------------------

  // The mailbox as another program writes it: a command (1 start, 2 abort...) and an empty key.
  void PostCommand(int command) {
    std::ofstream(mailbox_, std::ios::binary) << command << "\r\n\"\"\r\n";
  }
  // One firing of the update timer, the clock moved on by the interval it was set to.
  void Tick() {
    clock.Advance(static_cast<std::uint32_t>(Window().UpdateTimer().interval()));
    Window().UpdateTick();
  }
  // Ticks until `done` or `limit` ticks; the ticks taken.
  int TickUntil(const std::function<bool()>& done, int limit) {
    int ticks = 0;
    while (!done() && ticks < limit) {
      Tick();
      ++ticks;
    }
    return ticks;
  }
  // Start through the mailbox; the name dialogs answered with the two files' names.
  void StartThroughMailbox() {
    dialogs.QueueFileName(kReportName);
    dialogs.QueueFileName(kExportName);
    PostCommand(1);
    Tick();
    ASSERT_EQ(Ctx().state.run.Running, 1.0f) << "the mailbox start was not taken";
    ASSERT_EQ(dialogs.fileDialogs.size(), 2u);
    EXPECT_EQ(dialogs.fileDialogs[0].title, " Qor-8 Auto-Save Report");
    EXPECT_EQ(dialogs.fileDialogs[1].title, " Qor-8 Auto-Export Data");
    EXPECT_EQ(FileContents(mailbox_), "0\r\n\"\"\r\n") << "the mailbox was not cleared";
  }

  // ---- looking -----------------------------------------------------------------------------

  std::string LogPath() const { return folder_ + "/daqx.log"; }
  std::vector<std::string> Log() const { return ReadLines(LogPath()); }
  std::vector<int> DriveWords() const { return testing::DriveWords(Log()); }
  int LastDriveWord() const { return testing::LastDriveWord(Log()); }
  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const auto& m : dialogs.messages) texts.push_back(m.text);
    return texts;
  }

  // The report picture: a BMP whose header agrees with its size and whose image is not empty.
  void ExpectReportPicture() {
    const std::string bmp = FileContents(folder_ + "/" + kReportName);
    ASSERT_GT(bmp.size(), 54u) << "no report picture";
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(LittleEndian32(bmp, 2), bmp.size());
    const auto width = static_cast<std::int32_t>(LittleEndian32(bmp, 18));
    const auto height = static_cast<std::int32_t>(LittleEndian32(bmp, 22));
    EXPECT_GT(width, 100);
    EXPECT_NE(height, 0);
    EXPECT_LT(width, 20000);
  }

  // The export: one spectra row a line of the analysis up to the range's top, the end line,
  // the 201 parameter and profile rows as the profile file holds them, then the readings.
  void ExpectExport() {
    const auto records = ParseRecords(FileContents(folder_ + "/" + kExportName)).records;
    const int lineCount = Ctx().state.spectra.LineCount;
    const int lines[] = {200, 400, 800, 1600};
    ASSERT_EQ(lineCount, lines[static_cast<int>(profile_->Params(kParamLines))]);
    ASSERT_EQ(records.size(), static_cast<std::size_t>(lineCount - 1 + 1 + 201 + 18));
    const double top[] = {250, 500, 1000, 2000, 4000};
    const double lastHz = std::stod(records[static_cast<std::size_t>(lineCount - 2)][0]);
    EXPECT_NEAR(lastHz, top[static_cast<int>(profile_->Params(kParamFrequencyRange))], 10.0);
    EXPECT_EQ(records[static_cast<std::size_t>(lineCount - 1)][0], std::to_string(lineCount));
    const ProfileAndFiles& p = profile_->state.profile;
    for (int n = 1; n <= 200; ++n) {
      const auto& row = records[static_cast<std::size_t>(lineCount + n)];
      ASSERT_EQ(row.size(), 7u) << "row " << n;
      const float written[] = {p.BreakpointFreq(n), p.BreakpointKind(n), p.BreakpointLevel(n),
                               p.BreakpointAbortDb(n), p.BreakpointExtra(n)};
      for (int c = 0; c < 5; ++c) {
        EXPECT_FLOAT_EQ(std::stof(row[static_cast<std::size_t>(c + 1)]), written[c]) << "row " << n << " column " << c + 1;
      }
      EXPECT_EQ(row[6], p.BreakpointComment(n)) << "row " << n;
    }
    EXPECT_FLOAT_EQ(std::stof(records[static_cast<std::size_t>(lineCount + 1)][0]), kTestSeconds);
    EXPECT_EQ(records[static_cast<std::size_t>(lineCount + 201)][0], (std::filesystem::current_path() / "QorFileR.000").string());
    EXPECT_EQ(records[static_cast<std::size_t>(lineCount + 202)][0], "END TO END");
  }

  // The operator presses a remote input (port C, active low) or lets it go.
  static void SetPortC(int value) {
    void* library = dlopen(DAQX_SIM_PATH, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << "the simulated card is not loaded";
    auto* set = reinterpret_cast<void (*)(int)>(dlsym(library, "daqxSimSetPortC"));
    ASSERT_NE(set, nullptr);
    set(value);
    dlclose(library);
  }
  // The operator clicks the abort picture.
  void Abort() {
    QObject* picture = Window().findChild<QObject*>("Image3");
    ASSERT_NE(picture, nullptr);
    QMetaObject::invokeMethod(picture, "Clicked", Qt::DirectConnection);
  }
  // After an abort the program goes on: a tick runs without a box and keeps the drive off,
  // and a new start through the mailbox starts a test again.
  void ExpectProgramGoesOn() {
    const std::size_t boxes = dialogs.messages.size();
    Tick();
    EXPECT_EQ(dialogs.messages.size(), boxes) << MessageTexts().back();
    EXPECT_EQ(Ctx().state.run.Running, 0.0f);
    EXPECT_EQ(LastDriveWord(), 0) << "the drive came back after the abort";
    const std::size_t dialogsBefore = dialogs.fileDialogs.size();
    dialogs.QueueFileName(kReportName);
    dialogs.QueueFileName(kExportName);
    PostCommand(1);
    Tick();
    EXPECT_EQ(Ctx().state.run.Running, 1.0f) << "no new test after the abort";
    EXPECT_EQ(dialogs.fileDialogs.size(), dialogsBefore + 2);
  }

  // What five update ticks found behind a box held open: whether the box showed, whether the
  // test was running as it showed, the drive words the ticks wrote and the last one on the card.
  struct BehindBox {
    bool seen = false;
    bool runningAtBox = true;
    std::vector<int> driveWords;
    int lastDriveWord = -1;
  };
  // Runs `act`; the message box that `matches` (its text, its title) stands open while five
  // update ticks fire behind it.
  BehindBox TicksBehindBox(const std::function<bool(const std::string&, const std::string&)>& matches,
                           const std::function<void()>& act) {
    BehindBox behind;
    auto watching = std::move(dialogs.onMessage);
    dialogs.onMessage = [&](const std::string& text, const std::string& title) {
      if (!matches(text, title)) return;
      behind.seen = true;
      behind.runningAtBox = Ctx().state.run.Running == 1.0f;
      const std::size_t mark = Log().size();
      dialogs.holdBoxOpen = true;
      for (int tick = 0; tick < 5; ++tick) Tick();
      dialogs.holdBoxOpen = false;
      const std::vector<std::string> log = Log();
      behind.driveWords = testing::DriveWords({log.begin() + static_cast<std::ptrdiff_t>(mark), log.end()});
      behind.lastDriveWord = testing::LastDriveWord(log);
    };
    act();
    dialogs.onMessage = std::move(watching);
    return behind;
  }

  // Runs a started test to its end and one tick more.
  void RunToTheEnd() {
    const int limit = static_cast<int>(kTestSeconds * 1000 / Window().UpdateTimer().interval()) + 40;
    TickUntil([&] { return Ctx().state.run.Running != 1.0f; }, limit);
    ASSERT_EQ(Ctx().state.run.Running, 0.0f) << "the test did not end";
    EXPECT_GE(Ctx().state.testClock.ElapsedSeconds, kTestSeconds);
    Tick();
  }

  WatchingDialogs dialogs;
  FixedClock clock;
  using Shown = BoxAtDriveWord;  // each message box shown
  std::vector<Shown> driveWhenShown;

 private:
  std::string folder_, previous_, mailbox_;
  StdRandom random_{5};
  std::unique_ptr<RandomContext> profile_;
  std::unique_ptr<RandomProgram> program_;
};

// ---- whole tests ------------------------------------------------------------------------------

TEST_F(RandomEndToEndTest, WholeTestOnTheSimulatedCard) {
  UseSim();
  WriteDefaultProfile();
  Launch();
  ASSERT_EQ(Ctx().state.run.DemoMode, 0.0f) << "the simulated card did not open";
  EXPECT_TRUE(Window().Checked("mnuTestAutoSave"));
  EXPECT_TRUE(Window().Checked("mnuTestAutoExport"));
  const std::size_t boxesAtStart = dialogs.messages.size();
  StartThroughMailbox();
  RunToTheEnd();
  EXPECT_EQ(dialogs.messages.size(), boxesAtStart) << "unexpected box: " << MessageTexts().back();

  ExpectReportPicture();
  ExpectExport();
  const auto words = DriveWords();
  ASSERT_FALSE(words.empty());
  EXPECT_GT(*std::max_element(words.begin(), words.end()), 0) << "the shaker was never driven";
  EXPECT_EQ(words.back(), 0) << "the drive stayed on after the end";
  Tick();
  EXPECT_EQ(LastDriveWord(), 0);
}

// Demo mode: chosen from the menu with the card present, or forced by a missing driver. The
// test runs and writes its files the same way; the card is never driven.
struct DemoCase {
  const char* name;
  bool viaMenu;
};

void PrintTo(const DemoCase& demo, std::ostream* out) { *out << demo.name; }

class RandomEndToEndDemoTest : public RandomEndToEndTest, public ::testing::WithParamInterface<DemoCase> {};

TEST_P(RandomEndToEndDemoTest, WholeTestInDemoMode) {
  if (GetParam().viaMenu) {
    UseSim();
  } else {
    UseNoDriver();
  }
  WriteDefaultProfile();
  Launch();
  if (GetParam().viaMenu) {
    ASSERT_EQ(Ctx().state.run.DemoMode, 0.0f);
    Window().findChild<QAction*>("mnuTestDemo")->trigger();
  }
  ASSERT_EQ(Ctx().state.run.DemoMode, 1.0f);
  const auto wordsBefore = DriveWords();
  StartThroughMailbox();
  RunToTheEnd();
  ExpectReportPicture();
  ExpectExport();
  EXPECT_EQ(DriveWords(), wordsBefore) << "demo mode drove the card";
}

INSTANTIATE_TEST_SUITE_P(Demo, RandomEndToEndDemoTest,
                         ::testing::Values(DemoCase{"ChosenFromTheMenu", true}, DemoCase{"NoDriver", false}),
                         testing::CaseName());

// A command that opens the cards anew while a test runs, and a card that does not open: the
// hardware start-up's box comes before the control is set up again, so the ticks behind it find
// the test paused.
struct HardwareBoxCase {
  const char* name;
  bool driver;          // the simulated card, whose second open fails; or no driver (demo mode)
  const char* command;  // its menu item
};

void PrintTo(const HardwareBoxCase& c, std::ostream* out) { *out << c.name; }

class RandomHardwareBoxTest : public RandomEndToEndTest, public ::testing::WithParamInterface<HardwareBoxCase> {};

TEST_P(RandomHardwareBoxTest, TicksBehindTheHardwareBoxAreHeld) {
  const HardwareBoxCase& c = GetParam();
  if (c.driver) {
    UseSim(SimScenario{.cards = 1, .portC = 255, .fail = "daqOpen:1:2", .icp = false});
  } else {
    UseNoDriver();
  }
  WriteDefaultProfile({.testSeconds = 600});
  Launch();
  ASSERT_EQ(Ctx().state.run.DemoMode, c.driver ? 0.0f : 1.0f);
  StartThroughMailbox();
  for (int tick = 0; tick < 3; ++tick) Tick();
  const float elapsed = Ctx().state.testClock.ElapsedSeconds;
  dialogs.QueueInput("0");  // the address prompt's answer
  const BehindBox behind =
      TicksBehindBox([](const std::string&, const std::string& title) { return title == "Install Error"; },
                     [&] { Window().findChild<QAction*>(c.command)->trigger(); });
  ASSERT_TRUE(behind.seen);
  EXPECT_FALSE(behind.runningAtBox) << "the test ran on behind the box";
  EXPECT_LT(Ctx().state.testClock.ElapsedSeconds - elapsed, 1.0f) << "the test clock ran behind the box";
}

INSTANTIATE_TEST_SUITE_P(Commands, RandomHardwareBoxTest,
                         ::testing::Values(HardwareBoxCase{"DemoRoutineOff", false, "mnuTestDemo"},
                                           HardwareBoxCase{"MasterAddress", true, "mnuSystemAddressMaster"}),
                         testing::CaseName());

// The end of a test started with START writes what its three Auto options say, whatever the
// others: the report picture (Auto Print on or off), the export, the printed page (a PDF here,
// named in a box). A picture that cannot be written gets a box naming the file and the reason.
struct EndCase {
  const char* name;
  bool print, save, exportData;
  // A folder of the working folder the picture is named in, there at the start and removed
  // before the end; none: the working folder.
  const char* pictureFolder = nullptr;
};

void PrintTo(const EndCase& end, std::ostream* out) { *out << end.name; }

class RandomEndOfTestTest : public RandomEndToEndTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(RandomEndOfTestTest, WritesWhatTheAutoOptionsSay) {
  const EndCase& c = GetParam();
  UseSim();
  WriteDefaultProfile({.change = [&](RandomContext& p) {
    p.Params(kParamAutoPrint) = c.print;
    p.Params(kParamAutoSave) = c.save;
    p.Params(kParamAutoExport) = c.exportData;
  }});
  Launch();
  const std::string folder = fs::current_path().string();
  const std::string pictureIn = c.pictureFolder ? folder + "/" + c.pictureFolder : folder;
  const std::string picture = pictureIn + "/" + kReportName;
  fs::create_directories(pictureIn);
  if (c.save) dialogs.QueueFileName(picture);
  if (c.exportData) dialogs.QueueFileName(folder + "/" + kExportName);
  dialogs.messages.clear();
  Window().findChild<QPushButton*>("cmdStart")->click();
  ASSERT_EQ(Ctx().state.run.Running, 1.0f);
  EXPECT_EQ(dialogs.fileDialogs.size(), static_cast<std::size_t>(c.save + c.exportData));
  if (c.pictureFolder) fs::remove_all(pictureIn);
  RunToTheEnd();

  const std::string pdfNotice = "The report page was saved to the file ";
  std::vector<std::string> expected, shown = MessageTexts();
  for (std::string& text : shown) {
    if (text.starts_with(pdfNotice)) text = pdfNotice;  // the PDF's name is the printer's
  }
  if (c.print) expected.push_back(pdfNotice);
  if (c.pictureFolder) {
    // The picture cannot be written there: the dialog again on its name (cancelled here).
    expected.push_back("Path not found: " + picture);
    expected.push_back("The report picture was not saved: no usable file name was chosen.");
    ASSERT_EQ(dialogs.fileDialogs.size(), 3u);
    EXPECT_EQ(dialogs.fileDialogs[2].fileName, picture);
  }
  EXPECT_EQ(shown, expected);
  if (c.save && !c.pictureFolder) {
    ExpectReportPicture();
  } else {
    EXPECT_FALSE(fs::exists(picture));
  }
  if (c.exportData) {
    ExpectExport();
  } else {
    EXPECT_FALSE(fs::exists(folder + "/" + kExportName));
  }
}

INSTANTIATE_TEST_SUITE_P(
    AutoOptions, RandomEndOfTestTest,
    ::testing::Values(EndCase{"None", false, false, false}, EndCase{"Print", true, false, false},
                      EndCase{"Save", false, true, false}, EndCase{"Export", false, false, true},
                      EndCase{"PrintSave", true, true, false}, EndCase{"PrintExport", true, false, true},
                      EndCase{"SaveExport", false, true, true}, EndCase{"PrintSaveExport", true, true, true},
                      EndCase{"SaveIntoAFolderRemovedMeanwhile", false, true, true, "gone"}),
    testing::CaseName());

// A test finished, then taken up again with Restart (no name asked) and finished again: the
// second end asks again for each name whose file the first end wrote, proposing the next free
// number, and replaces a file only when the operator chose its name again and answered Yes.
struct SecondEndCase {
  const char* name;
  std::vector<std::string> fileAnswers;  // to the two dialogs asked again; empty: cancelled
  Answer replace;                        // to the dialog's question over an existing file
  bool replaced;                         // the first end's files hold the second end's
  std::vector<std::string> boxes;        // the message boxes of the second end
};

void PrintTo(const SecondEndCase& end, std::ostream* out) { *out << end.name; }

class RandomSecondEndTest : public RandomEndToEndTest, public ::testing::WithParamInterface<SecondEndCase> {};

TEST_P(RandomSecondEndTest, RestartedTestAsksBeforeReplacingTheFirstEndsFiles) {
  const SecondEndCase& c = GetParam();
  UseSim();
  WriteDefaultProfile();
  Launch();
  StartThroughMailbox();
  RunToTheEnd();
  const std::string first = "what the first end wrote";
  for (const char* name : {kReportName, kExportName}) {
    ASSERT_TRUE(fs::exists(name)) << name;
    std::ofstream(name, std::ios::binary) << first;
  }
  dialogs.messages.clear();
  dialogs.fileDialogs.clear();
  for (const std::string& answer : c.fileAnswers) {
    dialogs.QueueFileName(answer);
    if (fs::exists(answer)) dialogs.QueueAnswer(c.replace);
  }
  PostCommand(3);  // Restart
  Tick();
  ASSERT_EQ(Ctx().state.run.Running, 1.0f) << "the restart was not taken";
  EXPECT_TRUE(dialogs.fileDialogs.empty()) << "the restart asked a name";
  RunToTheEnd();

  ASSERT_GE(dialogs.fileDialogs.size(), 2u) << "a name was not asked again";
  EXPECT_EQ(dialogs.fileDialogs.front().title, " Qor-8 Auto-Save Report");
  EXPECT_EQ(dialogs.fileDialogs.front().fileName, "QorTestR.002");
  EXPECT_EQ(dialogs.fileDialogs.back().title, " Qor-8 Auto-Export Data");
  EXPECT_EQ(dialogs.fileDialogs.back().fileName, "QorDataR.002");
  for (const char* name : {kReportName, kExportName}) {
    EXPECT_EQ(FileContents(name) != first, c.replaced) << name;
  }
  for (const std::string& answer : c.fileAnswers) EXPECT_TRUE(fs::exists(answer)) << answer;
  EXPECT_EQ(MessageTexts(), c.boxes);
  EXPECT_EQ(LastDriveWord(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RandomSecondEndTest,
    ::testing::Values(
        SecondEndCase{"NewNames", {"QorTestR.002", "QorDataR.002"}, Answer::No, false, {}},
        SecondEndCase{"SameNamesReplaced",
                      {kReportName, kExportName},
                      Answer::Yes,
                      true,
                      {ReplaceQuestion(kReportName), ReplaceQuestion(kExportName)}},
        SecondEndCase{"Cancelled",
                      {},
                      Answer::No,
                      false,
                      {"The report picture was not saved: no usable file name was chosen.",
                       "The test data were not exported: no usable file name was chosen."}}),
    testing::CaseName());

// ---- abort paths -------------------------------------------------------------------------------

// A pause through the mailbox, at the first tick of a test or well into it: from the next
// tick on the card's drive is off and stays off while the test is paused.
class RandomEndToEndPauseTest : public RandomEndToEndTest, public ::testing::WithParamInterface<int> {};

TEST_P(RandomEndToEndPauseTest, PauseTakesTheDriveOff) {
  UseSim();
  WriteDefaultProfile({.testSeconds = 600});
  Launch();
  StartThroughMailbox();
  for (int i = 0; i < GetParam(); ++i) Tick();
  PostCommand(4);
  Tick();
  ASSERT_EQ(Ctx().state.run.Running, 0.0f) << "the pause was not taken";
  for (int i = 0; i < 3; ++i) {
    Tick();
    EXPECT_EQ(LastDriveWord(), 0) << "the shaker is still driven " << i + 1 << " ticks into the pause";
  }
}

INSTANTIATE_TEST_SUITE_P(Moments, RandomEndToEndPauseTest, ::testing::Values(0, 1, 30));

// Restart 45 s after a test stopped (the update timer firing all the while): the drive starts
// again from its start level, so the first passes after the Restart are far below the
// reference. The under-test check must leave the servo its abort delay to bring the level up,
// whatever test time the stopped test had reached. The test then runs on at its level.
struct RestartCase {
  const char* name;
  float testSeconds;
  int secondsRun;  // 0: the test runs to its end; else it is paused that far in
};

void PrintTo(const RestartCase& restart, std::ostream* out) { *out << restart.name; }

class RandomEndToEndRestartTest : public RandomEndToEndTest, public ::testing::WithParamInterface<RestartCase> {
 protected:
  // Ticks for `seconds` on the test clock.
  void TickFor(int seconds) {
    const std::uint32_t start = clock.Milliseconds();
    while (clock.Milliseconds() - start < static_cast<std::uint32_t>(seconds) * 1000u) Tick();
  }
};

TEST_P(RandomEndToEndRestartTest, RestartRunsAtItsLevelWithoutAnUnderTest) {
  const RestartCase& c = GetParam();
  UseSim();
  WriteDefaultProfile({.testSeconds = c.testSeconds});
  Launch();
  StartThroughMailbox();
  if (c.secondsRun == 0) {
    TickUntil([&] { return Ctx().state.run.Running != 1.0f; }, 1000);
  } else {
    TickFor(c.secondsRun);
    PostCommand(4);  // Pause
    Tick();
  }
  ASSERT_EQ(Ctx().state.run.Running, 0.0f) << "the test did not stop";
  ASSERT_EQ(Ctx().state.run.FullTestFlag, 1.0f) << "the test never reached its full level";
  const std::size_t boxes = dialogs.messages.size();
  const float reached = Ctx().state.testClock.ElapsedSeconds;
  TickFor(45);
  EXPECT_EQ(LastDriveWord(), 0);
  // The stopped clock keeps the time reached (the export of the stopped test writes it).
  EXPECT_EQ(Ctx().state.testClock.ElapsedSeconds, reached);

  Window().findChild<QAction*>("mnuRunRestart")->trigger();  // between two ticks, as R is pressed
  TickFor(c.secondsRun == 0 ? 15 : 75);  // a finished test: its end (20 s) is not reached
  EXPECT_EQ(dialogs.messages.size(), boxes) << MessageTexts().back();
  EXPECT_EQ(Ctx().state.run.AbortCode, 0.0f) << Ctx().state.run.AbortText;
  ASSERT_EQ(Ctx().state.run.Running, 1.0f) << "the restarted test stopped";
  EXPECT_EQ(Ctx().state.run.FullTestFlag, 1.0f) << "not at the level it had";
  const auto& levels = Ctx().state.levels;
  const double levelDb = 20.0 * std::log10(levels.ControlRms / levels.TargetRms);
  EXPECT_LT(std::fabs(levelDb), 1.5) << "control " << levels.ControlRms << " g rms of " << levels.TargetRms;
  EXPECT_GT(LastDriveWord(), 0);
}

INSTANTIATE_TEST_SUITE_P(Stops, RandomEndToEndRestartTest,
                         ::testing::Values(RestartCase{"AfterAFinishedTest", 20, 0},
                                           RestartCase{"AfterAPauseLongIntoTheTest", 600, 90}),
                         testing::CaseName());

// The end of a test with boxes of its own (here: the export's folder was removed during the test,
// and no other name is given when asked again): while a box is up the update tick cannot run, so
// the drive must already be off when it appears.
TEST_F(RandomEndToEndTest, EndOfTestBoxAppearsWithTheDriveOff) {
  UseSim();
  WriteDefaultProfile();
  Launch();
  const fs::path gone = fs::current_path() / "gone";
  fs::create_directories(gone);
  dialogs.QueueFileName(kReportName);
  dialogs.QueueFileName((gone / "data.dat").string());  // the end cannot write it
  PostCommand(1);
  Tick();
  ASSERT_EQ(Ctx().state.run.Running, 1.0f);
  fs::remove_all(gone);
  RunToTheEnd();
  ASSERT_FALSE(driveWhenShown.empty());
  EXPECT_EQ(driveWhenShown.back().text, "The test data were not exported: no usable file name was chosen.");
  EXPECT_EQ(driveWhenShown.back().driveWord, 0) << "the shaker was still driven while the box was up";
  ExpectReportPicture();
}

// File > Open Profile 36 s into a 600-s test, of a file with a 6-s test time and a setting row
// that holds no number: the ticks behind the box that lists that row find the profile taken in
// whole (the test stopped by the re-initialisation), so they neither end the running test on
// the file's time nor write its end files.
TEST_F(RandomEndToEndTest, TicksBehindTheSettingsBoxOfAnOpenedProfileRunOnItWhole) {
  UseSim();
  WriteDefaultProfile({.testSeconds = 600});
  Launch();
  StartThroughMailbox();
  TickUntil([&] { return Ctx().state.testClock.ElapsedSeconds > 36; }, 200);
  ASSERT_EQ(Ctx().state.run.Running, 1.0f);
  ASSERT_GT(LastDriveWord(), 0) << "the shaker was never driven";
  const std::string text = FileContents(kDefaultProfileName);
  std::ofstream("short.prf", std::ios::binary)
      << WithItem(WithItem(text, kParamTestDuration, 1, "6"), 62, 1, "abc");

  dialogs.QueueFileName("short.prf");
  const BehindBox behind =
      TicksBehindBox([](const std::string&, const std::string& title) { return title == kSettingsNotAsWrittenTitle; },
                     [&] { Window().findChild<QAction*>("mnuFileOpenProfile")->trigger(); });

  ASSERT_TRUE(behind.seen) << "no box listed the setting row";
  EXPECT_FALSE(behind.runningAtBox) << "the box came before the profile was applied";
  EXPECT_EQ(Ctx().Params(kParamTestDuration), 6.0f);
  EXPECT_FALSE(fs::exists(kExportName)) << "the test ended behind the box and wrote its export";
  EXPECT_EQ(behind.lastDriveWord, 0);
}

// Update Profile while a test runs, with a first level that earns the 6 dB warning: the new rows
// are stored before the warning and the control is rebuilt on them after it, so the ticks that
// fire behind the warning find the test paused with the drive off.
TEST_F(RandomEndToEndTest, TicksBehindTheUpdateProfileWarningAreHeld) {
  UseSim();
  WriteDefaultProfile({.testSeconds = 600});
  Launch();
  StartThroughMailbox();
  TickUntil([&] { return LastDriveWord() > 0; }, 40);
  ASSERT_GT(LastDriveWord(), 0) << "the shaker was never driven";
  CellGrid grid = LoadProfileGrid(Ctx());
  grid(1, 2) = grid(2, 2);

  bool updated = false;
  const BehindBox behind = TicksBehindBox(
      [](const std::string& text, const std::string&) { return text.rfind("Warning: For best results", 0) == 0; },
      [&] { updated = UpdateProfileFromGrid(Ctx(), grid); });

  ASSERT_TRUE(updated);
  ASSERT_TRUE(behind.seen);
  EXPECT_FALSE(behind.runningAtBox);
  for (const int word : behind.driveWords) EXPECT_EQ(word, 0) << "a tick drove behind the warning";
}

TEST_F(RandomEndToEndTest, RemoteAbortInputStopsTheDriveAtOnce) {
  UseSim();
  WriteDefaultProfile({.testSeconds = 600, .hardwareRemote = true});
  Launch();
  StartThroughMailbox();
  TickUntil([&] { return LastDriveWord() > 0; }, 40);
  ASSERT_GT(LastDriveWord(), 0) << "the shaker was never driven";
  const std::size_t boxes = dialogs.messages.size();

  SetPortC(255 & ~2);  // the abort input pressed
  Tick();
  EXPECT_EQ(Ctx().state.run.Running, 0.0f);
  EXPECT_EQ(LastDriveWord(), 0) << "the drive stayed on after the remote abort";
  // A remote abort has no box of its own: the operator at the remote station pressed it.
  EXPECT_EQ(dialogs.messages.size(), boxes);
  SetPortC(255);  // released
  ExpectProgramGoesOn();
}

// Field-data control whose equalization curve is gone when the test is aborted: the abort
// rebuilds the drive from the curve and names the missing file in a box, which comes up with
// the shaker already off.
TEST_F(RandomEndToEndTest, AnEqualizationCurveBoxAtTheAbortComesWithTheDriveOff) {
  UseSim();
  WriteDefaultProfile({.testSeconds = 600});
  Launch();
  std::string curve;
  for (int i = 0; i < Ctx().state.spectra.SpectrumLength; ++i) curve += "0.0001\r\n";
  std::ofstream("Qor8Equal.001", std::ios::binary) << curve;
  Ctx().state.profile.EqualFileName = "Qor8Equal.001";
  Ctx().forms.SetChecked("mnuTestControlFDR", true);
  StartThroughMailbox();
  TickUntil([&] { return LastDriveWord() > 0; }, 40);
  ASSERT_GT(LastDriveWord(), 0) << "the shaker was never driven";
  fs::remove("Qor8Equal.001");
  driveWhenShown.clear();

  Abort();
  EXPECT_EQ(Ctx().state.run.Running, 0.0f);
  ASSERT_FALSE(driveWhenShown.empty()) << "the missing curve was not named";
  EXPECT_NE(driveWhenShown.front().text.find("Qor8Equal.001"), std::string::npos) << driveWhenShown.front().text;
  EXPECT_EQ(driveWhenShown.front().driveWord, 0) << "the shaker was still driven while the box was up";
}

TEST_F(RandomEndToEndTest, OverTestAbortsWithItsBoxAndTheDriveAlreadyOff) {
  // The rig's gain goes up tenfold 20 s into the test: the control level passes the abort limit.
  UseSim(OneCard(), "20:10");
  WriteDefaultProfile({.testSeconds = 600});
  Launch();
  StartThroughMailbox();
  TickUntil([&] { return Ctx().state.run.Running != 1.0f; }, 200);
  ASSERT_EQ(Ctx().state.run.Running, 0.0f) << "no abort";
  EXPECT_EQ(Ctx().state.run.AbortCode, 5.0f) << Ctx().state.run.AbortText;
  ASSERT_FALSE(driveWhenShown.empty());
  EXPECT_EQ(driveWhenShown.back().text, kOverTestText);
  EXPECT_EQ(driveWhenShown.back().driveWord, 0) << "the drive was still on when the box appeared";
  const auto words = DriveWords();
  EXPECT_GT(*std::max_element(words.begin(), words.end()), 0);
  ExpectProgramGoesOn();
}

// A default profile whose abort-check row (23) and remote-input row (20) hold no number: each
// takes its default, the control channel's check on and the remote inputs off, never the 0 of
// "every check off" and "inputs on", so a rig whose gain steps up fourfold 15 s into the test is
// still stopped by the over-test abort, its box shown with the drive off.
class RandomDamagedRowTest : public RandomEndToEndTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // The setting of each row of `rows` in the default profile replaced by `text`.
  static void DamageRows(std::initializer_list<int> rows, const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(FileContents(kDefaultProfileName));
    for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
    for (const int row : rows) {
      std::string& line = lines.at(static_cast<std::size_t>(row - 1));
      line = text + line.substr(line.find(','));
    }
    std::ofstream out(kDefaultProfileName, std::ios::binary);
    for (const std::string& line : lines) out << line;
  }
};

TEST_P(RandomDamagedRowTest, AnOverTestStillStopsTheTest) {
  UseSim(OneCard(), "15:4");
  WriteDefaultProfile({.testSeconds = 600});
  DamageRows({kParamHardwareRemote, kParamAbortChecks}, GetParam());
  Launch();
  EXPECT_EQ(Ctx().Params(kParamAbortChecks), 1.0f);
  EXPECT_EQ(Ctx().Params(kParamHardwareRemote), 1.0f);
  StartThroughMailbox();
  TickUntil([&] { return Ctx().state.run.Running != 1.0f; }, 200);
  ASSERT_EQ(Ctx().state.run.Running, 0.0f) << "the test ran on unsupervised for "
                                           << Ctx().state.testClock.ElapsedSeconds << " s";
  EXPECT_EQ(Ctx().state.run.AbortCode, 5.0f) << Ctx().state.run.AbortText;
  EXPECT_LT(Ctx().state.testClock.ElapsedSeconds, 20.0f);
  ASSERT_FALSE(driveWhenShown.empty());
  EXPECT_EQ(driveWhenShown.back().text, kOverTestText);
  EXPECT_EQ(driveWhenShown.back().driveWord, 0) << "the drive was still on when the box appeared";
}

INSTANTIATE_TEST_SUITE_P(NoNumber, RandomDamagedRowTest, ::testing::Values("abc", "", "-", "nan", "inf"));

// A driver call failing once while a test runs: its box appears with the drive already 0 on the
// card, the test paused; Restart takes the test up again.
class RandomEndToEndFailureTest : public RandomEndToEndTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RandomEndToEndFailureTest, DriverFailureShowsItsBoxWithTheDriveOffAndTheTestRestarts) {
  UseSim({.cards = 1, .portC = 255, .fail = GetParam(), .icp = false});
  WriteDefaultProfile({.testSeconds = 600, .hardwareRemote = true});
  Launch();
  const std::size_t boxes = dialogs.messages.size();
  StartThroughMailbox();
  TickUntil([&] { return dialogs.messages.size() > boxes; }, 80);
  ASSERT_EQ(dialogs.messages.size(), boxes + 1) << "no box for the failure";
  const auto words = DriveWords();
  ASSERT_GT(*std::max_element(words.begin(), words.end()), 0) << "failed before the drive came on";
  EXPECT_EQ(dialogs.messages.back().title, "Error!");
  EXPECT_EQ(dialogs.messages.back().text.rfind("DaqX Error : 7", 0), 0u) << dialogs.messages.back().text;
  EXPECT_EQ(driveWhenShown.back().driveWord, 0) << "the shaker was still driven while the box was up";
  EXPECT_EQ(Ctx().state.run.Running, 0.0f) << "the test ran on behind the box";
  EXPECT_EQ(Ctx().state.run.TimingFlag, 0.0f);

  PostCommand(3);  // Restart: the next ticks read again and the test goes on
  for (int i = 0; i < 30; ++i) Tick();
  EXPECT_EQ(dialogs.messages.size(), boxes + 1) << MessageTexts().back();
  EXPECT_EQ(Ctx().state.run.Running, 1.0f);
  EXPECT_GT(LastDriveWord(), 0);

  // The operator aborts with the abort picture: the drive goes to 0 at once.
  const std::size_t lines = Log().size();
  Abort();
  EXPECT_EQ(Ctx().state.run.Running, 0.0f);
  EXPECT_GT(Log().size(), lines);
  EXPECT_EQ(LastDriveWord(), 0);
  ExpectProgramGoesOn();
}

// The n-th call: block read and status during the test (the 15th block), the remote inputs'
// port-C read, and a port-A write of a drive-level send (each send is 74 writes).
INSTANTIATE_TEST_SUITE_P(Routines, RandomEndToEndFailureTest,
                         ::testing::Values("daqAdcTransferBufData:7:15", "daqAdcTransferGetStat:7:15",
                                           "daqIORead:7:20", "daqIOWrite:7:1500"));

// A start that must not drive: the input cannot be armed at START (the card set-up armed it
// once, the re-arm is the next call), or the card set-up failed at start-up and left the
// outputs unprogrammed. Either way one box, no test running and the drive never on.
struct StartFailure {
  const char* fail;
  bool cardsSetUp;
};

void PrintTo(const StartFailure& failure, std::ostream* out) { *out << failure.fail; }

// Named after the failing routine: "daqAdcArm:7:2" is daqAdcArm.
std::string RoutineName(const ::testing::TestParamInfo<StartFailure>& info) {
  const std::string_view fail = info.param.fail;
  return std::string(fail.substr(0, fail.find(':')));
}

class RandomEndToEndArmTest : public RandomEndToEndTest, public ::testing::WithParamInterface<StartFailure> {};

TEST_P(RandomEndToEndArmTest, StartThatCannotBeArmedEndsWithOneBoxAndNoDrive) {
  UseSim({.cards = 1, .portC = 255, .fail = GetParam().fail, .icp = false});
  WriteDefaultProfile({.testSeconds = 600});
  Launch();
  ASSERT_EQ(Ctx().board.CardsSetUp, GetParam().cardsSetUp);
  const std::size_t boxes = dialogs.messages.size();
  dialogs.QueueFileName(kReportName);
  dialogs.QueueFileName(kExportName);
  PostCommand(1);
  for (int i = 0; i < 20; ++i) Tick();
  ASSERT_EQ(dialogs.messages.size(), boxes + 1);
  EXPECT_EQ(dialogs.messages.back().title, "Error!");
  if (!GetParam().cardsSetUp) {
    EXPECT_EQ(dialogs.messages.back().text, kCardNotSetUpText);
  }
  EXPECT_EQ(Ctx().state.run.Running, 0.0f);
  EXPECT_EQ(Ctx().state.run.TimingFlag, 0.0f);
  const auto words = DriveWords();
  EXPECT_EQ(*std::max_element(words.begin(), words.end()), 0) << "the shaker was driven on an unarmed input";
}

INSTANTIATE_TEST_SUITE_P(Routines, RandomEndToEndArmTest,
                         ::testing::Values(StartFailure{"daqAdcArm:7:2", true}, StartFailure{"daqAdcSetAcq:7:2", true},
                                           StartFailure{"daqAdcSetScan:7:2", true},
                                           StartFailure{"daqAdcSetClockSource:7:2", true},
                                           StartFailure{"daqAdcSetFreq:7:2", true},
                                           StartFailure{"daqAdcTransferSetBuffer:7:2", true},
                                           StartFailure{"daqAdcTransferStart:7:2", true},
                                           StartFailure{"daqSetTriggerEvent:7:3", true},
                                           StartFailure{"daqDacWaveArm:7:1", false}),
                         RoutineName);

// Every block read (or status call) fails: the first failure pauses the test with its box, and
// a Restart that reads nothing again aborts it with one more box. The drive never climbs.
class RandomEndToEndReadTest : public RandomEndToEndTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RandomEndToEndReadTest, ReadsThatAlwaysFailAbortTheTest) {
  UseSim({.cards = 1, .portC = 255, .fail = GetParam(), .icp = false});
  WriteDefaultProfile({.testSeconds = 600});
  Launch();
  const std::size_t boxes = dialogs.messages.size();
  StartThroughMailbox();
  Tick();
  EXPECT_EQ(dialogs.messages.size(), boxes + 1);
  EXPECT_EQ(Ctx().state.run.Running, 0.0f);
  PostCommand(3);
  for (int i = 0; i < 10; ++i) Tick();
  EXPECT_EQ(dialogs.messages.size(), boxes + 2) << "one box per failure, none per tick";
  EXPECT_EQ(Ctx().state.run.Running, 0.0f);
  EXPECT_EQ(Ctx().state.spectra.AverageCounts(1), 0.0f) << "a block that was never read was analysed";
  for (const Shown& shown : driveWhenShown) EXPECT_EQ(shown.driveWord, 0) << shown.text;
  const auto words = DriveWords();
  EXPECT_LE(*std::max_element(words.begin(), words.end()), 100) << "the servo raised the drive on stale blocks";
  EXPECT_EQ(LastDriveWord(), 0);
}

INSTANTIATE_TEST_SUITE_P(Routines, RandomEndToEndReadTest,
                         ::testing::Values("daqAdcTransferBufData:7", "daqAdcTransferGetStat:7"));

// Settings from a file outside the ranges the menus and prompts accept: held within them at
// load; a profile that still makes no sense is refused at START with one box naming the item,
// and the shaker is never driven.
struct FileValues {
  const char* what;
  std::function<void(RandomContext&)> change;
  const char* refusedItem;  // null: the start is taken
};

void PrintTo(const FileValues& values, std::ostream* out) { *out << values.what; }

// Named after what the file holds, its words run together: "range 0" is Range0.
std::string WhatName(const ::testing::TestParamInfo<FileValues>& info) {
  std::string name;
  bool wordStart = true;
  for (const char c : std::string_view(info.param.what)) {
    if (c == ' ') {
      wordStart = true;
      continue;
    }
    name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    wordStart = false;
  }
  return name;
}

class RandomEndToEndSettingsTest : public RandomEndToEndTest, public ::testing::WithParamInterface<FileValues> {};

TEST_P(RandomEndToEndSettingsTest, FileValuesAreHeldOrTheTestRefused) {
  UseSim();
  WriteDefaultProfile({.testSeconds = 600, .hardwareRemote = false, .change = GetParam().change});
  Launch();
  EXPECT_LE(Ctx().Params(kParamFrequencyRange), 4.0f) << "a choice beyond its menu was kept";
  EXPECT_GE(Ctx().Params(kParamFrequencyRange), 1.0f) << "the disabled 0.5-250 Hz range was kept";
  const std::size_t boxes = dialogs.messages.size();
  dialogs.QueueFileName(kReportName);
  dialogs.QueueFileName(kExportName);
  PostCommand(1);
  for (int i = 0; i < 30; ++i) Tick();
  const auto words = DriveWords();
  if (GetParam().refusedItem == nullptr) {
    EXPECT_EQ(Ctx().state.run.Running, 1.0f);
    EXPECT_EQ(dialogs.messages.size(), boxes) << MessageTexts().back();
    return;
  }
  ASSERT_EQ(dialogs.messages.size(), boxes + 1);
  EXPECT_EQ(dialogs.messages.back().text, std::string(kProfileUnfitText) + GetParam().refusedItem + ".");
  EXPECT_TRUE(dialogs.fileDialogs.empty()) << "a refused test asked for names";
  EXPECT_EQ(Ctx().state.run.Running, 0.0f);
  EXPECT_EQ(*std::max_element(words.begin(), words.end()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RandomEndToEndSettingsTest,
    ::testing::Values(
        FileValues{"range 1000000", [](RandomContext& c) { c.Params(kParamFrequencyRange) = 1e6f; }, nullptr},
        FileValues{"range 0", [](RandomContext& c) { c.Params(kParamFrequencyRange) = 0; }, nullptr},
        FileValues{"pretest 1E30 dB", [](RandomContext& c) { c.Params(kParamPretestDb) = 1e30f; },
                   "pretest level, dB below the full level"},
        FileValues{"breakpoint at 1E38 Hz", [](RandomContext& c) { c.state.profile.BreakpointFreq(2) = 1e38f; },
                   "breakpoint 2 frequency"}),
    WhatName);

// START with the settling advice and both names to ask: every question comes before the input
// is armed, the drive comes on or the run flag is set, while the timer keeps firing behind the
// boxes (here with a mailbox start that must not ask the names again). A Cancel of a name
// dialog leaves the program at rest, with the names it held.
class RandomEndToEndStartTest : public RandomEndToEndTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RandomEndToEndStartTest, StartAsksEveryQuestionBeforeAnythingIsArmedOrDriven) {
  const bool cancel = GetParam();
  UseSim();
  WriteDefaultProfile({.testSeconds = 600});
  Launch();
  Window().StartupTimer().start();  // the accelerometers still settle
  const std::string reportBefore = Ctx().state.profile.ReportFileName;
  const std::size_t logBefore = Log().size();
  auto armsSinceStart = [&] {
    const auto log = Log();
    return std::count_if(log.begin() + static_cast<std::ptrdiff_t>(logBefore), log.end(),
                         [](const std::string& line) { return line.rfind("daqAdcArm ", 0) == 0; });
  };
  std::vector<std::string> unsafe;
  auto check = [&](const std::string& what) {
    if (Ctx().state.run.Running != 0.0f || armsSinceStart() != 0 || LastDriveWord() > 0) unsafe.push_back(what);
  };
  dialogs.onMessage = [&](const std::string& text, const std::string&) { check(text); };
  bool ticked = false;
  dialogs.onFileDialog = [&](const std::string& title) {
    check(title);
    if (ticked) return;
    ticked = true;
    PostCommand(1);  // a remote start arrives while the dialog is open, and the timer fires
    for (int i = 0; i < 3; ++i) Tick();
    check(title + " after the ticks behind it");
  };
  if (cancel) {
    dialogs.QueueFileCancel();
  } else {
    dialogs.QueueFileName(kReportName);
    dialogs.QueueFileName(kExportName);
  }
  Window().findChild<QPushButton*>("cmdStart")->click();
  EXPECT_TRUE(unsafe.empty()) << "driven or armed behind: " << unsafe.front();
  ASSERT_FALSE(dialogs.messages.empty());
  EXPECT_EQ(dialogs.messages.back().title, "Accelerometer Settling");
  EXPECT_EQ(dialogs.fileDialogs.size(), cancel ? 1u : 2u) << "a name was asked twice";
  Window().StartupTimer().stop();
  for (int i = 0; i < 5; ++i) Tick();
  if (cancel) {
    EXPECT_EQ(Ctx().state.run.Running, 0.0f);
    EXPECT_TRUE(Window().Checked("mnuRunStop"));
    EXPECT_EQ(Ctx().state.profile.ReportFileName, reportBefore);
    EXPECT_EQ(armsSinceStart(), 0);
    EXPECT_EQ(LastDriveWord(), 0);
  } else {
    EXPECT_EQ(Ctx().state.run.Running, 1.0f);
    EXPECT_EQ(armsSinceStart(), 1);
    EXPECT_GT(LastDriveWord(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, RandomEndToEndStartTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Cancel" : "Names"; });

// A FIFO at the default profile, the calibration file and the mailbox: each is an unreadable
// file (its usual box at start-up), never a program frozen in the open.
TEST_F(RandomEndToEndTest, FifosAtTheReadPathsAreUnreadableFiles) {
  UseSim();
  WriteDefaultProfile();
  fs::remove(kDefaultProfileName);
  for (const char* name : {kDefaultProfileName, "Qor8Cal.Dat", "QorControl.dat"}) {
    ASSERT_EQ(::mkfifo(name, 0600), 0) << name;
  }
  Launch();
  EXPECT_GE(dialogs.messages.size(), 2u);
  for (int i = 0; i < 3; ++i) Tick();
  EXPECT_EQ(Ctx().state.run.Running, 0.0f);
  EXPECT_TRUE(fs::is_fifo("QorControl.dat"));
}

}  // namespace
}  // namespace qor8
