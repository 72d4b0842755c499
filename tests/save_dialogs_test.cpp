// Every save dialog of the three controllers, over a file that exists: the question comes before
// anything is written, No shows the dialog again on that name (and a cancel there writes
// nothing), Yes goes on with the name.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "board/board_test_support.h"
#include "common/name_prompts.h"
#include "common/report_commands.h"
#include "common/testing/case_names.h"
#include "common/testing/fixed_clock.h"
#include "common/testing/scripted_dialogs.h"
#include "common/testing/seeded_random.h"
#include "random/engine/random_context.h"
#include "random/engine/random_settings.h"
#include "random/engine/spectral_lines.h"
#include "random/engine/testing/random_doubles.h"
#include "random/engine/testing/random_test_support.h"
#include "random/ui/file_commands.h"
#include "shock/engine/shock_context.h"
#include "shock/engine/testing/shock_doubles.h"
#include "shock/ui/file_menu.h"
#include "sine/engine/sine_context.h"
#include "sine/engine/testing/sine_doubles.h"
#include "sine/ui/file_commands.h"

namespace qor8 {
namespace {

using testing::PrintTo;  // cases print as their names
using testing::WorkFolder;

// A report picture that writes its file as the window's does.
class WritingPicture : public PlotPicture {
 public:
  explicit WritingPicture(const WorkFolder& folder) : folder_(folder) {}
  void SavePicture(const std::string& path) override { folder_.WriteFile(path, "BM"); }
  void LoadPicture(const std::string&) override {}

 private:
  const WorkFolder& folder_;
};

// The three controllers side by side on one set of boxes, in one working folder.
class SaveDialogsTest : public ::testing::Test, public WorkFolder {
 public:
  SaveDialogsTest() {
    random.Attach(static_cast<RandomDisplay&>(randomView));
    random.Attach(static_cast<RandomReport&>(randomView));
    SetDefaultParameters(random);
    ApplySpectralLines(random.state.spectra, random.Params);
    shock.Attach(shockDisplay);
    shock.Attach(shockReport);
    sine.Attach(static_cast<SineDisplay&>(sineView));
  }

  ScriptedDialogs dialogs;
  FixedClock clock;
  testing::RecordingRandomForms randomForms;
  ScriptedRandom chance{{0.5f}};
  RandomContext random{RandomPorts{dialogs, randomForms, clock, chance}};
  testing::RecordingDisplayAndReport randomView;
  testing::RecordingShockForms shockForms;
  testing::SeededRandom shockChance;
  ShockContext shock{ShockPorts{dialogs, shockForms, clock, shockChance}};
  testing::RecordingShockDisplay shockDisplay{shock};
  testing::RecordingShockReport shockReport;
  testing::RecordingSineView sineView;
  SineContext sine{SinePorts{dialogs, sineView, clock}};
  WritingPicture picture{*this};
};

constexpr const char* kOld = "old";

struct SaveCase {
  const char* name;
  const char* file;  // the file that exists and is chosen
  // Runs the command; true when it went on with the name (wrote the file or took the name).
  std::function<bool(SaveDialogsTest&)> command;
  int noticesBefore = 0;  // OK boxes the command shows before its dialog
};

void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.name; }

bool Rewritten(const SaveDialogsTest& t, const char* file) { return t.ReadFile(file) != kOld; }

bool Called(const std::vector<std::string>& calls, const std::string& call) {
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

class SaveDialogsTableTest : public SaveDialogsTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveDialogsTableTest, AnExistingFileIsReplacedOnlyAfterYes) {
  const SaveCase& c = GetParam();
  for (const bool yes : {false, true}) {
    const std::string when = yes ? "No, then Yes" : "No, then cancel";
    WriteFile(c.file, kOld);
    dialogs.messages.clear();
    dialogs.fileDialogs.clear();
    randomView.calls.clear();
    sineView.calls.clear();
    shockReport.exports = 0;
    // The file as it stood at each replace question. (A cancelled report or name dialog goes
    // on to its own questions about the pattern left in it, which the double answers No.)
    std::vector<std::string> atQuestion;
    dialogs.onMessage = [&](const ShownMessageBox& box) {
      if (box.text != ReplaceQuestion(c.file)) return;
      atQuestion.push_back(ReadFile(c.file));
      EXPECT_EQ(box.buttons, Buttons::YesNoDefaultNo);
    };
    for (int i = 0; i < c.noticesBefore; ++i) dialogs.QueueAnswer(Answer::Ok);
    dialogs.QueueFileName(c.file);
    dialogs.QueueAnswer(Answer::No);
    if (yes) {
      dialogs.QueueFileName(c.file);
      dialogs.QueueAnswer(Answer::Yes);
    }
    const bool wentOn = c.command(*this);

    ASSERT_EQ(dialogs.fileDialogs.size(), 2u) << when;
    EXPECT_EQ(dialogs.fileDialogs[1].kind, FileDialogKind::Save) << when;
    EXPECT_EQ(dialogs.fileDialogs[1].fileName, c.file) << when << ": the dialog again, on the name chosen";
    EXPECT_EQ(atQuestion, std::vector<std::string>(yes ? 2u : 1u, kOld)) << when << ": not asked, or replaced unasked";
    EXPECT_EQ(wentOn, yes) << when;
    if (!yes) {
      EXPECT_EQ(ReadFile(c.file), kOld) << when;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    ThreePrograms, SaveDialogsTableTest,
    ::testing::Values(
        SaveCase{"RandomProfile", "QorFileR.001",
                 [](SaveDialogsTest& t) {
                   FileSaveProfileClick(t.random);
                   return Rewritten(t, "QorFileR.001");
                 }},
        SaveCase{"RandomEqualizationCurve", "Qor8Equal.001",
                 [](SaveDialogsTest& t) {
                   FileSaveEqualClick(t.random);
                   return Rewritten(t, "Qor8Equal.001");
                 }},
        SaveCase{"RandomReportPicture", "QorTestR.001",
                 [](SaveDialogsTest& t) {
                   FileSaveReportClick(t.random, t.picture);
                   return Rewritten(t, "QorTestR.001");
                 },
                 1},
        SaveCase{"RandomExport", "QorDataR.001",
                 [](SaveDialogsTest& t) {
                   for (int k = 1; k <= 8; ++k) t.random.state.spectra.AverageCounts(k) = 1;  // a pass ran
                   FileExportClick(t.random);
                   return Called(t.randomView.calls, "ExportTestData");
                 }},
        SaveCase{"AutoSaveReportName", "QorTestR.002",
                 [](SaveDialogsTest& t) {
                   std::string name;
                   return AskAutoSaveReportName(t.dialogs, 'R', name) && name == "QorTestR.002";
                 }},
        SaveCase{"AutoExportDataName", "QorDataC.001",
                 [](SaveDialogsTest& t) {
                   std::string name;
                   return AskAutoExportDataName(t.dialogs, 'C', name) && name == "QorDataC.001";
                 }},
        SaveCase{"NameAskedAgainAfterASequence", "QorTestC.001",
                 [](SaveDialogsTest& t) {
                   std::string name = "QorTestC.001";
                   return AskNameAgain(t.dialogs, AutoSaveReportPrompt('C'), name);
                 }},
        SaveCase{"ShockExport", "QorDataC.002",
                 [](SaveDialogsTest& t) {
                   FileExportClick(t.shock);
                   return t.shockReport.exports == 1;
                 }},
        SaveCase{"SineReportPicture", "QorTestS.001",
                 [](SaveDialogsTest& t) {
                   FileSaveReportClick(t.sine);
                   return Called(t.sineView.calls, "SavePlotPicture QorTestS.001");
                 }},
        SaveCase{"SineExport", "QorDataS.001",
                 [](SaveDialogsTest& t) {
                   FileExportClick(t.sine);
                   return Rewritten(t, "QorDataS.001");
                 }}),
    testing::CaseName());

}  // namespace
}  // namespace qor8
