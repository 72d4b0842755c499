// Qor8Mok end to end: the whole program, assembled as main() assembles it, in a fresh folder on
// the simulated card or in demo mode. Tests drive the window's own ticks as its timers would
// and answer the name dialogs; the card's log shows what the program did to the drive.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QProcess>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "board/board_test_support.h"
#include "common/testing/file_contents.h"
#include "common/testing/fixed_clock.h"
#include "common/testing/scripted_dialogs.h"
#include "shock/engine/remote_commands.h"
#include "shock/engine/shock_context.h"
#include "shock/engine/shock_settings.h"
#include "shock/engine/startup.h"
#include "common/ui/printer.h"
#include "shock/ui/frm_mok.h"
#include "shock/ui/shock_program.h"
#include "tests/controller_folder.h"

namespace qor8 {
namespace {

namespace fs = std::filesystem;
using testing::SimScenario;

class ShockEndToEndTest : public ::testing::Test, public testing::ControllerFolder {
 protected:
  // "QorFileC.000" as File > Save Profile writes it from the defaults, with the mailbox polled
  // and the report picture saved at the end of a sequence.
  // `changes` are made to the settings before they are saved.
  void WriteDefaultProfile(const std::vector<std::pair<int, float>>& changes = {}) {
    ScriptedDialogs boxes;
    boxes.QueueAnswer(Answer::Cancel);  // no default profile yet
    ShockProgram first(boxes, clock);
    first.RunStartUp();
    first.Context().Params(kParamMailbox) = 1;
    first.Context().Params(34) = 1;
    for (const auto& [index, value] : changes) first.Context().Params(index) = value;
    boxes.QueueFileName("QorFileC.000");
    first.Window().findChild<QAction*>("mnuFileSaveProfile")->trigger();
  }
  // The drive words latched on the first card, in order.
  std::vector<std::string> DriveWords() const {
    std::vector<std::string> words;
    for (const auto& line : SimLog()) {
      if (line.rfind("REG24 0 ", 0) == 0) words.push_back(line);
    }
    return words;
  }

  ScriptedDialogs dialogs;
  FixedClock clock;
};

TEST_F(ShockEndToEndTest, WithoutTheDefaultProfileTheDefaultsStayAndTheWindowShows) {
  UseSim({.cards = 1});
  dialogs.QueueAnswer(Answer::Cancel);  // "QorFileC.000" not found
  ShockProgram program(dialogs, clock);
  program.RunStartUp();
  ShockContext& ctx = program.Context();
  ASSERT_FALSE(dialogs.messages.empty());
  EXPECT_EQ(dialogs.messages[0].buttons, Buttons::RetryCancel);
  EXPECT_EQ(ctx.Params(kParamDurationMs), 10);  // the defaults' pulse
  EXPECT_TRUE(program.Window().isVisible());
  EXPECT_TRUE(program.Window().Timer3().isActive());
  EXPECT_EQ(ctx.state.run.DemoMode, 0);
  EXPECT_TRUE(program.Window().Checked("mnuViewTest"));
}

TEST_F(ShockEndToEndTest, ASinglePulseTestStartedThroughTheMailboxSavesItsReportPicture) {
  UseSim({.cards = 1});
  WriteDefaultProfile();
  ShockProgram program(dialogs, clock);
  program.RunStartUp();
  ShockContext& ctx = program.Context();
  FrmMok& frm = program.Window();
  ASSERT_EQ(ctx.Params(kParamMailbox), 1);
  ASSERT_TRUE(frm.Checked("mnuTestAutoSave"));
  ASSERT_EQ(dialogs.messages.size(), 1u);  // only "Qor8Cal.Dat" is missing
  EXPECT_NE(dialogs.messages[0].title.find("Qor8Cal.Dat"), std::string::npos);

  WriteFile("QorControl.dat", "1\r\n\"\"\r\n0\r\n");  // equalize
  dialogs.QueueFileName("QorTestC.001");             // the report picture's name
  frm.PollTick();
  ASSERT_TRUE(frm.Checked("mnuRunEqual"));
  frm.SettlingTick();
  EXPECT_EQ(ctx.state.run.EqualizedFlag, 1);

  WriteFile("QorControl.dat", "3\r\n\"\"\r\n0\r\n");  // start
  frm.PollTick();
  ASSERT_TRUE(frm.Checked("mnuRunStart"));
  frm.RepetitionTick();
  EXPECT_FALSE(frm.Checked("mnuRunStart"));  // one pulse, then the end of the sequence
  EXPECT_EQ(ctx.state.run.ShockCount, 1);
  EXPECT_GT(ctx.state.pulse.MeasuredPeak, 10);
  const auto words = DriveWords();
  ASSERT_GE(words.size(), 2u);
  EXPECT_NE(words[words.size() - 2], "REG24 0 0 0");  // the pulse's drive
  EXPECT_EQ(words.back(), "REG24 0 0 0");            // and off at the end of the sequence
  EXPECT_TRUE(fs::exists(Folder() + "/QorTestC.001"));
  const std::string picture = ReadFile("QorTestC.001");
  EXPECT_EQ(picture.substr(0, 2), "BM");
}

// A profile holding a duration of 0 and a rate code of 9 runs a 0.5 ms pulse at 10.24 kHz (a code
// beyond the menu's is none of its rates, and the default 5.12 kHz samples no pulse that short),
// and the window shows that set-up.
TEST_F(ShockEndToEndTest, AProfileBeyondTheRangesShowsTheSetUpItRuns) {
  UseSim({.cards = 1});
  WriteDefaultProfile({{kParamDurationMs, 0}, {kParamRateCode, 9}, {kParamPolarity, 0}});
  ShockProgram program(dialogs, clock);
  program.RunStartUp();
  ShockContext& ctx = program.Context();
  FrmMok& frm = program.Window();
  ASSERT_EQ(ctx.Params(kParamDurationMs), 0.5f);  // held at load to the shortest pulse
  EXPECT_EQ(ctx.Params(kParamRateCode), 4.0f);
  EXPECT_EQ(ctx.state.tables.PulseSamples, 0.5f * 1.28f * 8);
  EXPECT_EQ(frm.Caption("lblDuration"), " WIDTH = .5 Msec.");
  EXPECT_EQ(frm.Caption("lblElapsedTime"), " POSITIVE POLARITY");
  EXPECT_TRUE(frm.Checked("mnuShockSample1024"));
  EXPECT_FALSE(frm.Checked("mnuShockSample512"));
  EXPECT_TRUE(frm.Checked("mnuShockPolarityPos"));
}

// After a pulse, File > Export Test Data writes the named file whole and File > Print Report
// sends a page (to a PDF named from outside here); Exit puts the printer's font size back.
TEST_F(ShockEndToEndTest, AfterAPulseTheFileMenuExportsTheDataAndPrintsTheReport) {
  UseSim({.cards = 1});
  dialogs.QueueAnswer(Answer::Cancel);  // no default profile
  ShockProgram program(dialogs, clock);
  program.RunStartUp();
  ShockContext& ctx = program.Context();
  FrmMok& frm = program.Window();
  frm.Guard([&] { HandleKeyCommand(ctx, 'E'); });
  frm.SettlingTick();
  frm.Guard([&] { HandleKeyCommand(ctx, 'S'); });
  frm.RepetitionTick();
  ASSERT_EQ(ctx.state.run.ShockCount, 1);

  dialogs.QueueFileName("QorDataC.001");
  frm.findChild<QAction*>("mnuFileExport")->trigger();
  const std::string data = ReadFile("QorDataC.001");
  EXPECT_GT(std::count(data.begin(), data.end(), '\n'), 1000);

  const std::string pdf = Folder() + "/report.pdf";
  setenv("QOR8_PRINT_PDF", pdf.c_str(), 1);
  const std::size_t boxes = dialogs.messages.size();
  frm.findChild<QAction*>("mnuFilePrint")->trigger();
  unsetenv("QOR8_PRINT_PDF");
  EXPECT_EQ(ReadFile("report.pdf").substr(0, 5), "%PDF-");
  EXPECT_EQ(dialogs.messages.size(), boxes);  // no error box (the PDF was asked for by name)

  // The report's texts leave the printer at 10 points; Exit puts back the size found at load.
  const float loaded = ctx.state.run.SavedPrinterFontSize;
  EXPECT_EQ(program.ProgramPrinter().surface().FontSize(), 10);
  dialogs.QueueAnswer(Answer::Yes);  // "Exit Mok Program?"
  frm.findChild<QAction*>("mnuExit")->trigger();
  EXPECT_EQ(program.ProgramPrinter().surface().FontSize(), loaded);
}

// The names asked at the equalization serve its first sequence; a later sequence's end asks
// again, proposing the next free number, and replaces a file only when the operator names it.
TEST_F(ShockEndToEndTest, ASecondSequenceKeepsTheFirstOnesFilesUnlessTheOperatorNamesThem) {
  UseSim({.cards = 1});
  dialogs.QueueAnswer(Answer::Cancel);  // no default profile
  ShockProgram program(dialogs, clock);
  program.RunStartUp();
  FrmMok& frm = program.Window();
  const auto trigger = [&](const char* item) { frm.findChild<QAction*>(item)->trigger(); };
  trigger("mnuTestAutoSave");
  trigger("mnuTestAutoExport");
  const auto sequence = [&] {
    trigger("mnuRunStart");
    frm.RepetitionTick();
    ASSERT_FALSE(frm.Checked("mnuRunStart"));
  };
  dialogs.QueueFileName("QorTestC.001");
  dialogs.QueueFileName("QorDataC.001");
  trigger("mnuRunEqual");
  frm.SettlingTick();
  ASSERT_EQ(program.Context().state.run.EqualizedFlag, 1);
  dialogs.messages.clear();
  sequence();
  const std::string picture = ReadFile("QorTestC.001"), data = ReadFile("QorDataC.001");
  ASSERT_EQ(picture.substr(0, 2), "BM");
  ASSERT_GT(data.size(), 1000u);
  EXPECT_EQ(dialogs.fileDialogs.size(), 2u);  // not asked again by the first sequence

  // Second: the picture goes to the number proposed; the data are cancelled, so not written.
  dialogs.QueueFileName("QorTestC.002");
  dialogs.QueueFileCancel();
  sequence();
  ASSERT_EQ(dialogs.fileDialogs.size(), 4u);
  EXPECT_EQ(dialogs.fileDialogs[2].title, " Qor-8 Auto-Save Report");
  EXPECT_EQ(dialogs.fileDialogs[2].fileName, "QorTestC.002");
  EXPECT_EQ(dialogs.fileDialogs[3].title, " Qor-8 Auto-Export Data");
  EXPECT_EQ(dialogs.fileDialogs[3].fileName, "QorDataC.002");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "The test data were not exported: no usable file name was chosen.");
  EXPECT_EQ(ReadFile("QorTestC.001"), picture);
  EXPECT_EQ(ReadFile("QorDataC.001"), data);
  EXPECT_EQ(ReadFile("QorTestC.002").substr(0, 2), "BM");
  EXPECT_FALSE(fs::exists(Folder() + "/QorDataC.002"));

  // Third: the operator names the first export file again, declines to replace it at the first
  // question and accepts at the second, and it is replaced.
  dialogs.QueueFileName("QorTestC.003");
  dialogs.QueueFileName("QorDataC.001");
  dialogs.QueueAnswer(Answer::No);
  dialogs.QueueFileName("QorDataC.001");
  dialogs.QueueAnswer(Answer::Yes);
  sequence();
  ASSERT_EQ(dialogs.fileDialogs.size(), 7u);
  EXPECT_EQ(dialogs.fileDialogs[4].fileName, "QorTestC.003");
  EXPECT_EQ(dialogs.fileDialogs[5].fileName, "QorDataC.002");
  EXPECT_EQ(dialogs.fileDialogs[6].fileName, "QorDataC.001");
  EXPECT_NE(ReadFile("QorDataC.001"), data);
  EXPECT_TRUE(fs::exists(Folder() + "/QorTestC.003"));
}

TEST_F(ShockEndToEndTest, InDemoModeATestRunsWithoutTouchingACard) {
  UseNoLibrary();
  dialogs.QueueAnswer(Answer::Cancel);
  ShockProgram program(dialogs, clock);
  program.RunStartUp();
  ShockContext& ctx = program.Context();
  FrmMok& frm = program.Window();
  EXPECT_EQ(ctx.state.run.DemoMode, 1);
  frm.Guard([&] { HandleKeyCommand(ctx, 'E'); });
  EXPECT_EQ(ctx.state.run.EqualizedFlag, 1);
  frm.Guard([&] { HandleKeyCommand(ctx, 'S'); });
  frm.RepetitionTick();
  EXPECT_EQ(ctx.state.run.ShockCount, 1);
}

// The launcher starts "Qor8Mok" from its own folder; the program built there starts, shows its
// window and keeps running until it is ended.
TEST_F(ShockEndToEndTest, TheBuiltProgramBesideTheLauncherStartsAndRuns) {
  const fs::path bin = fs::path(QOR8_LAUNCHER_PATH).parent_path();
  ASSERT_TRUE(fs::exists(bin / "Qor8Mok"));
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("QOR8_STARTUP_MS", "0");
  env.insert("QOR8_DAQX_LIBRARY", "/nonexistent/libdaqx.so");
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(QString::fromStdString(Folder()));
  process.start(QString::fromStdString((bin / "Qor8Mok").string()), {});
  ASSERT_TRUE(process.waitForStarted(10000));
  EXPECT_FALSE(process.waitForFinished(3000)) << "ended: " << process.exitCode();
  process.kill();
  process.waitForFinished(5000);
}

}  // namespace
}  // namespace qor8
