// Every save dialog of the three controllers, over a file that exists: the question comes before
// anything is written, No shows the dialog again on that name (and a cancel there writes
// nothing), Yes goes on with the name. Then the files the end of a test writes without asking
// (and those it cannot write), Enter on the pattern every save dialog proposes (handed back as
// the real dialog hands it back, a full path), a start that a stop withdrew while it asked, and
// an export that an abort inside its dialog left without data.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/end_files.h"
#include "common/name_prompts.h"
#include "common/report_commands.h"
#include "common/testing/case_names.h"
#include "common/testing/file_contents.h"
#include "random/engine/random_settings.h"
#include "random/engine/run_control.h"
#include "random/engine/spectral_lines.h"
#include "random/ui/file_commands.h"
#include "shock/engine/run_abort.h"
#include "shock/engine/run_sequence.h"
#include "shock/ui/file_menu.h"
#include "sine/engine/run_commands.h"
#include "sine/engine/sine_settings.h"
#include "sine/ui/file_commands.h"
#include "tests/three_controllers.h"

namespace qor8 {
namespace {

using testing::PrintTo;  // cases print as their names
using testing::ThreeControllers;

class SaveDialogsTest : public ThreeControllers {};

constexpr const char* kOld = "old";

// The random controller exports only averages a test took: one pass's worth on every channel.
void RandomPassRan(SaveDialogsTest& t) {
  for (int k = 1; k <= 8; ++k) t.random.state.spectra.AverageCounts(k) = 1;
}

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
    // The file as it stood at each replace question.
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
                   RandomPassRan(t);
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

// ---- the three controllers' starts and ends ----------------------------------------------------

// A save dialog's question about its pattern taken as a name.
std::string PatternQuestion(const std::string& pattern) {
  return pattern + " is a pattern, not a name. Do you want to choose a name for this file?";
}

// What the tables below do with each controller: its main window, its start (which asks the two
// names when Auto Save Report and Auto Export Data are on), File > Save Report and File > Export
// Test Data (each taking the next name queued), the end of its test and a stop from outside.
struct Program {
  const char* name;
  char letter;
  std::function<Forms&(SaveDialogsTest&)> window;
  std::function<void(SaveDialogsTest&)> start, saveReport, exportData, end, stop;
};

void PrintTo(const Program& p, std::ostream* out) { *out << p.name; }

void SetAutoFiles(SaveDialogsTest& t, const Program& program, bool on) {
  program.window(t).SetChecked("mnuTestAutoSave", on);
  program.window(t).SetChecked("mnuTestAutoExport", on);
}

const Program kPrograms[] = {
    {"Random", 'R', [](SaveDialogsTest& t) -> Forms& { return t.randomForms; },
     [](SaveDialogsTest& t) {
       t.random.state.run.DemoMode = 1;
       t.random.state.levels.ReferenceGrms = 2;
       StartTest(t.random);
     },
     [](SaveDialogsTest& t) { FileSaveReportClick(t.random, t.picture); },
     [](SaveDialogsTest& t) {
       RandomPassRan(t);
       FileExportClick(t.random);
     },
     [](SaveDialogsTest& t) {
       RandomPassRan(t);  // the test took its averages
       FinishTest(t.random);
     },
     [](SaveDialogsTest& t) { AbortTest(t.random); }},
    {"Shock", 'C', [](SaveDialogsTest& t) -> Forms& { return t.shockForms; },
     [](SaveDialogsTest& t) {
       t.shock.state.run.DemoMode = 1;
       t.shock.Params(65) = 1;  // the interface: the card (its settings' names clash with random's)
       t.shock.state.pulse.TestLevel = 10;
       StartEqualization(t.shock);
     },
     [](SaveDialogsTest& t) { FileSaveReportClick(t.shock, t.picture); },
     [](SaveDialogsTest& t) { FileExportClick(t.shock); }, [](SaveDialogsTest& t) { FinishTest(t.shock); },
     [](SaveDialogsTest& t) { AbortTest(t.shock); }},
    {"Sine", 'S', [](SaveDialogsTest& t) -> Forms& { return t.sineView; },
     [](SaveDialogsTest& t) {
       SetDefaultParameters(t.sine);
       t.sine.state.run.DemoMode = 1;
       ServoOn(t.sine);
     },
     [](SaveDialogsTest& t) { FileSaveReportClick(t.sine); }, [](SaveDialogsTest& t) { FileExportClick(t.sine); },
     [](SaveDialogsTest& t) { FinishTest(t.sine); }, [](SaveDialogsTest& t) { AbortTest(t.sine); }},
};

// What comes between the start, which names the picture X and the export D, and the end.
enum class Before {
  kHandSavedElsewhere,       // File > Save Report and Export Test Data under other names
  kHandSavedUnderRunsNames,  // the same, under X and D themselves
  kEarlierEnd,               // an end has written X and D already (a Restart, a later sequence)
  kSameNameTwice,            // nothing; the start named X for the export too
  kAutoOnAfterHandSaves,     // no name asked at the start; X and D saved by hand, then Auto on
};

struct EndCase {
  const char* name;
  Before before;
  std::vector<std::string> asked;  // the names the end's dialogs propose ("?" the program's letter)
  bool runsNamesWritten;           // X (and D) are written by this end
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

std::string Lettered(std::string name, char letter) {
  std::replace(name.begin(), name.end(), '?', letter);
  return name;
}

// Every file of the folder but the mailbox, with its contents.
std::map<std::string, std::string> FolderFiles(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name == "QorControl.dat") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[name].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

class EndFilesTest : public SaveDialogsTest,
                     public ::testing::WithParamInterface<std::tuple<Program, EndCase>> {};

// The end of a test writes unasked only the names its start chose, and only while nothing else
// has written them; every other file there is asked about again (the next free number
// proposed). The operator cancels each such dialog here, so nothing there may change.
TEST_P(EndFilesTest, NothingIsReplacedWithoutItsQuestion) {
  const auto& [program, c] = GetParam();
  const std::string x = Folder() + Lettered("/QorTest?.001", program.letter);
  const std::string d = c.before == Before::kSameNameTwice ? x : Folder() + Lettered("/QorData?.001", program.letter);
  const bool autoAtStart = c.before != Before::kAutoOnAfterHandSaves;
  SetAutoFiles(*this, program, autoAtStart);
  if (autoAtStart) {
    dialogs.QueueFileName(x);
    dialogs.QueueFileName(d);
  }
  program.start(*this);
  ASSERT_EQ(dialogs.fileDialogs.size(), autoAtStart ? 2u : 0u);
  switch (c.before) {
    case Before::kHandSavedElsewhere:
    case Before::kHandSavedUnderRunsNames:
    case Before::kAutoOnAfterHandSaves: {
      const bool elsewhere = c.before == Before::kHandSavedElsewhere;
      dialogs.QueueFileName(elsewhere ? Folder() + "/hand.rpt" : x);
      program.saveReport(*this);
      dialogs.QueueFileName(elsewhere ? Folder() + "/hand.dat" : d);
      program.exportData(*this);
      ASSERT_EQ(FolderFiles(Folder()).size(), 2u) << "the hand saves wrote nothing";
      SetAutoFiles(*this, program, true);
      break;
    }
    case Before::kEarlierEnd: program.end(*this); break;
    case Before::kSameNameTwice: break;
  }
  const auto there = FolderFiles(Folder());
  dialogs.fileDialogs.clear();
  program.end(*this);

  const auto after = FolderFiles(Folder());
  for (const auto& [name, contents] : there) {
    ASSERT_TRUE(after.contains(name)) << name;
    EXPECT_EQ(after.at(name), contents) << name << " replaced unasked";
  }
  std::vector<std::string> asked, expected;
  for (const FileDialogRequest& dialog : dialogs.fileDialogs) asked.push_back(dialog.fileName);
  for (const std::string& name : c.asked) expected.push_back(Folder() + "/" + Lettered(name, program.letter));
  EXPECT_EQ(asked, expected);
  if (c.runsNamesWritten) {
    EXPECT_EQ(FileContents(x), "BM") << "the start's name does not hold the end's picture";
    EXPECT_TRUE(std::filesystem::exists(d));
  }
}

INSTANTIATE_TEST_SUITE_P(
    ThreePrograms, EndFilesTest,
    ::testing::Combine(
        ::testing::ValuesIn(kPrograms),
        ::testing::Values(EndCase{"HandSavedElsewhere", Before::kHandSavedElsewhere, {}, true},
                          EndCase{"HandSavedUnderTheRunsNames", Before::kHandSavedUnderRunsNames,
                                  {"QorTest?.002", "QorData?.002"}, false},
                          EndCase{"EarlierEnd", Before::kEarlierEnd, {"QorTest?.002", "QorData?.002"}, false},
                          EndCase{"SameNameTwice", Before::kSameNameTwice, {"QorTest?.002"}, true},
                          EndCase{"AutoOnAfterHandSaves", Before::kAutoOnAfterHandSaves,
                                  {"QorTest?.002", "QorData?.002"}, false})),
    [](const ::testing::TestParamInfo<std::tuple<Program, EndCase>>& info) {
      return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

class EndBehindAHandSaveTest : public SaveDialogsTest, public ::testing::WithParamInterface<Program> {};

// The test ends while File > Save Report still asks about its name: the end writes the run's
// picture, and the hand save then writes under its own name, not again over the run's.
TEST_P(EndBehindAHandSaveTest, TheHandSaveKeepsItsOwnName) {
  const Program& program = GetParam();
  const std::string x = Folder() + Lettered("/QorTest?.001", program.letter);
  const std::string hand = Folder() + "/hand.exe";
  SetAutoFiles(*this, program, true);
  dialogs.QueueFileName(x);
  dialogs.QueueFileName(Folder() + Lettered("/QorData?.001", program.letter));
  program.start(*this);
  FileMark ended;
  dialogs.onMessage = [&](const ShownMessageBox& box) {
    if (box.text.find("EXE") == std::string::npos) return;
    program.end(*this);
    ended = MarkOf(x);
  };
  if (program.letter == 'R') dialogs.QueueAnswer(Answer::Ok);  // the random "Printing Suggestion"
  dialogs.QueueAnswer(Answer::Yes);
  dialogs.QueueFileName(hand);
  program.saveReport(*this);
  ASSERT_TRUE(ended.exists) << "the end wrote no picture";
  EXPECT_EQ(MarkOf(x), ended) << "the hand save wrote over the run's picture";
  EXPECT_TRUE(std::filesystem::exists(hand));
}

INSTANTIATE_TEST_SUITE_P(ThreePrograms, EndBehindAHandSaveTest, ::testing::ValuesIn(kPrograms),
                         testing::CaseName());

// ---- an end file that cannot be written ---------------------------------------------------------

enum class Then { kChoosesAnotherPlace, kCancels };

struct UnwritableCase {
  const char* name;
  bool report;  // the report picture fails; else the export
  Then then;    // after the name chosen again has failed again
};

void PrintTo(const UnwritableCase& c, std::ostream* out) { *out << c.name; }

bool AnyRetryBox(const ScriptedDialogs& dialogs) {
  return std::any_of(dialogs.messages.begin(), dialogs.messages.end(),
                     [](const ShownMessageBox& box) { return box.buttons == Buttons::RetryCancel; });
}

class UnwritableEndFileTest : public SaveDialogsTest,
                              public ::testing::WithParamInterface<std::tuple<Program, UnwritableCase>> {};

// The start names one end file in a folder that is a plain file by the end, which no user can
// write in. The end shows the failure and offers the save dialog again on that name; the same name chosen
// again fails again and is offered again; another place is written, a cancel says the file was
// not written. No box offers to retry what cannot succeed, and the other file is written.
TEST_P(UnwritableEndFileTest, TheSaveDialogIsOfferedAgain) {
  const auto& [program, c] = GetParam();
  std::filesystem::create_directory(Folder() + "/plain");
  const std::string test = Lettered("QorTest?.001", program.letter), data = Lettered("QorData?.001", program.letter);
  const std::string failing = Folder() + "/plain/" + (c.report ? test : data);
  const std::string other = Folder() + "/" + (c.report ? data : test);
  const std::string elsewhere = Folder() + (c.report ? "/elsewhere.rpt" : "/elsewhere.dat");
  SetAutoFiles(*this, program, true);
  dialogs.QueueFileName(c.report ? failing : other);
  dialogs.QueueFileName(c.report ? other : failing);
  program.start(*this);
  ASSERT_EQ(dialogs.fileDialogs.size(), 2u);
  std::filesystem::remove(Folder() + "/plain");
  WriteFile("plain", kOld);
  dialogs.messages.clear();
  dialogs.fileDialogs.clear();
  dialogs.QueueFileName(failing);
  if (c.then == Then::kChoosesAnotherPlace) dialogs.QueueFileName(elsewhere);  // else cancelled
  program.end(*this);

  std::vector<std::string> offered;
  for (const FileDialogRequest& dialog : dialogs.fileDialogs) offered.push_back(dialog.fileName);
  EXPECT_EQ(offered, std::vector<std::string>(2, failing)) << "the dialog again, on the name that failed";
  EXPECT_FALSE(AnyRetryBox(dialogs));
  std::vector<std::string> shown;
  for (const ShownMessageBox& box : dialogs.messages) shown.push_back(box.title.empty() ? box.text : box.title);
  const std::string failure = "Error # 76 Occured";  // the path is not found: "plain" is no folder
  std::vector<std::string> expected{failure, failure};
  if (c.then == Then::kCancels) {
    expected.push_back(c.report ? "The report picture was not saved: no usable file name was chosen."
                                : "The test data were not exported: no usable file name was chosen.");
  }
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(std::filesystem::exists(elsewhere), c.then == Then::kChoosesAnotherPlace);
  EXPECT_TRUE(std::filesystem::exists(other)) << "the other file is written as named";
}

INSTANTIATE_TEST_SUITE_P(
    ThreePrograms, UnwritableEndFileTest,
    ::testing::Combine(::testing::ValuesIn(kPrograms),
                       ::testing::Values(UnwritableCase{"ReportElsewhere", true, Then::kChoosesAnotherPlace},
                                         UnwritableCase{"ReportCancelled", true, Then::kCancels},
                                         UnwritableCase{"ExportElsewhere", false, Then::kChoosesAnotherPlace},
                                         UnwritableCase{"ExportCancelled", false, Then::kCancels})),
    [](const ::testing::TestParamInfo<std::tuple<Program, UnwritableCase>>& info) {
      return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

// An abort taken in the random end's boxes (the picture's failure here) clears the averages: the
// export then has no data, which no other name mends, so its box comes once and offers no retry.
TEST_F(SaveDialogsTest, AnExportWithoutDataAtTheEndIsOneBox) {
  std::filesystem::create_directory(Folder() + "/plain");
  SetAutoFiles(*this, kPrograms[0], true);
  dialogs.QueueFileName(Folder() + "/plain/QorTestR.001");
  dialogs.QueueFileName(Folder() + "/QorDataR.001");
  kPrograms[0].start(*this);
  std::filesystem::remove(Folder() + "/plain");
  WriteFile("plain", kOld);
  dialogs.messages.clear();
  dialogs.onMessage = [&](const ShownMessageBox& box) {
    if (box.title == "Error # 76 Occured") AbortTest(random);
  };
  kPrograms[0].end(*this);
  ASSERT_FALSE(dialogs.messages.empty());
  EXPECT_FALSE(AnyRetryBox(dialogs));
  EXPECT_EQ(dialogs.messages.back().text, kNoTestDataText);
  EXPECT_EQ(std::count_if(dialogs.messages.begin(), dialogs.messages.end(),
                          [](const ShownMessageBox& box) { return box.text == kNoTestDataText; }),
            1);
  EXPECT_FALSE(std::filesystem::exists(Folder() + "/QorDataR.001"));
}

class AbortInExportDialogTest : public SaveDialogsTest, public ::testing::WithParamInterface<Program> {};

// File > Export Test Data with an abort taken while its dialog is up (the stop sign, the A key):
// no box offers to retry. The random controller's abort has cleared its averages, so it says
// plainly that there is no test data and writes nothing; the other two export what they hold.
TEST_P(AbortInExportDialogTest, NoBoxToRetry) {
  const Program& program = GetParam();
  const std::string name = Folder() + "/data.dat";
  random.state.run.DemoMode = shock.state.run.DemoMode = sine.state.run.DemoMode = 1;  // no card
  dialogs.onFileDialog = [&](const FileDialogRequest&) { program.stop(*this); };
  dialogs.QueueFileName(name);
  program.exportData(*this);
  EXPECT_FALSE(AnyRetryBox(dialogs));
  std::vector<std::string> shown;
  for (const ShownMessageBox& box : dialogs.messages) shown.push_back(box.text);
  const bool random = program.letter == 'R';
  EXPECT_EQ(shown, random ? std::vector<std::string>{kNoTestDataText} : std::vector<std::string>{});
  EXPECT_EQ(std::filesystem::exists(name), !random);
}

INSTANTIATE_TEST_SUITE_P(ThreePrograms, AbortInExportDialogTest, ::testing::ValuesIn(kPrograms),
                         testing::CaseName());

class WithdrawnStartTest : public SaveDialogsTest, public ::testing::WithParamInterface<Program> {};

// A stop that comes while the start asks its first name withdraws the start: nothing more is
// asked.
TEST_P(WithdrawnStartTest, AStopDuringTheFirstNameAsksNothingMore) {
  const Program& program = GetParam();
  dialogs.onFileDialog = [&](const FileDialogRequest&) { program.stop(*this); };
  dialogs.QueueFileName(Folder() + "/picture.rpt");
  dialogs.QueueFileName(Folder() + "/data.dat");
  SetAutoFiles(*this, program, true);
  program.start(*this);
  EXPECT_EQ(dialogs.fileDialogs.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(ThreePrograms, WithdrawnStartTest, ::testing::ValuesIn(kPrograms), testing::CaseName());

class PatternAtStartTest : public SaveDialogsTest, public ::testing::WithParamInterface<Program> {};

// Enter on the pattern the start's dialogs propose is not a name: Yes to its question shows the
// dialog again on the first free name, which Enter takes, and the end writes both files unasked.
// A No to the question keeps the test from starting.
TEST_P(PatternAtStartTest, EnterOnThePatternLeadsToANameTheEndWrites) {
  const Program& program = GetParam();
  const std::string report = Lettered("QorTest?.*", program.letter), data = Lettered("QorData?.*", program.letter);
  std::ofstream(Folder() + "/" + Lettered("QorTest?.001", program.letter)) << kOld;  // taken: the next is 002
  SetAutoFiles(*this, program, true);
  for (const char* pattern : {"QorTest?.", "QorData?."}) {
    const std::string bare = Lettered(std::string(pattern) + "*", program.letter);
    dialogs.QueueFileName(Folder() + "/" + bare);
    dialogs.QueueAnswer(Answer::Yes);
    dialogs.QueueFileName(Folder() + "/" + Lettered(std::string(pattern) + (bare == report ? "002" : "001"),
                                                    program.letter));
  }
  program.start(*this);
  std::vector<std::string> proposed, shown;
  for (const FileDialogRequest& dialog : dialogs.fileDialogs) proposed.push_back(dialog.fileName);
  for (const ShownMessageBox& box : dialogs.messages) shown.push_back(box.text);
  EXPECT_EQ(proposed, (std::vector<std::string>{report, Folder() + "/" + Lettered("QorTest?.002", program.letter),
                                                data, Folder() + "/" + Lettered("QorData?.001", program.letter)}));
  EXPECT_EQ(shown, (std::vector<std::string>{PatternQuestion(report), PatternQuestion(data)}));
  dialogs.messages.clear();
  program.end(*this);
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text;
  EXPECT_EQ(FileContents(Folder() + "/" + Lettered("QorTest?.002", program.letter)), "BM");
  EXPECT_TRUE(std::filesystem::exists(Folder() + "/" + Lettered("QorData?.001", program.letter)));

  // The next start: a No to the question, and the test does not start.
  program.stop(*this);
  const std::size_t dialogsBefore = dialogs.fileDialogs.size();
  dialogs.QueueFileName(Folder() + "/" + report);
  dialogs.QueueAnswer(Answer::No);
  program.start(*this);
  EXPECT_EQ(dialogs.fileDialogs.size(), dialogsBefore + 1) << "the export's name was asked after a No";
}

INSTANTIATE_TEST_SUITE_P(ThreePrograms, PatternAtStartTest, ::testing::ValuesIn(kPrograms), testing::CaseName());

// The random start's settling notice: a stop (the mailbox's abort, the ABORT input) while it is
// up withdraws the start, and no name is asked.
TEST_F(SaveDialogsTest, AStopDuringTheRandomSettlingNoticeAsksNoName) {
  randomForms.SetTimerEnabled("TimerStartup", true);
  dialogs.onMessage = [&](const ShownMessageBox& box) {
    if (box.title == "Accelerometer Settling") AbortTest(random);
  };
  SetAutoFiles(*this, kPrograms[0], true);
  kPrograms[0].start(*this);
  EXPECT_EQ(dialogs.messages.size(), 1u);
  EXPECT_TRUE(dialogs.fileDialogs.empty());
  EXPECT_EQ(random.state.run.Running, 0.0f);
}

struct PatternCase {
  const char* name;
  const char* pattern;  // the dialog's proposal, handed back in the working folder by Enter
  std::function<void(SaveDialogsTest&)> command;
  // True when the command went on with `name`: wrote its file, or (a start's name) took it.
  std::function<bool(SaveDialogsTest&, const std::string& name)> took;
  int noticesBefore = 0;  // OK boxes the command shows before its dialog
};

void PrintTo(const PatternCase& c, std::ostream* out) { *out << c.name; }

bool Written(SaveDialogsTest&, const std::string& name) { return std::filesystem::exists(name); }

// A start's name prompt, asking into a name variable of the program's.
PatternCase NamePromptCase(const char* name, const char* pattern, bool report, char letter,
                           std::string& (*variable)(SaveDialogsTest&)) {
  return {name, pattern,
          [=](SaveDialogsTest& t) {
            if (report) {
              AskAutoSaveReportName(t.dialogs, letter, variable(t));
            } else {
              AskAutoExportDataName(t.dialogs, letter, variable(t));
            }
          },
          [=](SaveDialogsTest& t, const std::string& chosen) { return variable(t) == chosen; }};
}

class PatternNameTest : public SaveDialogsTest, public ::testing::WithParamInterface<PatternCase> {};

// Every dialog of the three programs that takes a name to save under, with Enter on the pattern
// it proposes (the real dialog hands it back as a path in its folder): the question says it is a
// pattern, and nothing is written. No ends there; Yes shows the dialog again on the first free
// name of the pattern, and Enter on that goes on with it.
TEST_P(PatternNameTest, EnterOnTheProposedPatternIsAskedAboutAndWritesNothing) {
  const PatternCase& c = GetParam();
  RandomPassRan(*this);  // the random export has data
  const std::string pattern = Folder() + "/" + c.pattern;
  const std::string dot = std::string(c.pattern).substr(0, std::string(c.pattern).find('*'));
  const std::string free = Folder() + "/" + dot + "001";
  std::vector<std::string> expected(static_cast<std::size_t>(c.noticesBefore), "notice");
  expected.push_back(PatternQuestion(c.pattern));
  const auto shown = [&] {
    std::vector<std::string> texts;
    for (const ShownMessageBox& box : dialogs.messages) texts.push_back(box.buttons == Buttons::Ok ? "notice" : box.text);
    return texts;
  };

  for (int i = 0; i < c.noticesBefore; ++i) dialogs.QueueAnswer(Answer::Ok);
  dialogs.QueueFileName(pattern);
  dialogs.QueueAnswer(Answer::No);
  c.command(*this);
  EXPECT_EQ(shown(), expected) << "Enter on the proposal, then No";
  EXPECT_EQ(dialogs.fileDialogs.size(), 1u);
  EXPECT_TRUE(FolderFiles(Folder()).empty()) << "written under Enter on the pattern";
  EXPECT_FALSE(c.took(*this, pattern));

  dialogs.messages.clear();
  dialogs.fileDialogs.clear();
  for (int i = 0; i < c.noticesBefore; ++i) dialogs.QueueAnswer(Answer::Ok);
  dialogs.QueueFileName(pattern);
  dialogs.QueueAnswer(Answer::Yes);
  dialogs.QueueFileName(free);
  c.command(*this);
  EXPECT_EQ(shown(), expected) << "Enter on the proposal, then Yes";
  ASSERT_EQ(dialogs.fileDialogs.size(), 2u);
  EXPECT_EQ(dialogs.fileDialogs[0].fileName, c.pattern);
  EXPECT_EQ(dialogs.fileDialogs[1].fileName, free) << "the dialog again, on the first free name";
  EXPECT_TRUE(c.took(*this, free));
}

INSTANTIATE_TEST_SUITE_P(
    ThreePrograms, PatternNameTest,
    ::testing::Values(
        PatternCase{"RandomSaveProfile", "QorFileR.*", [](SaveDialogsTest& t) { FileSaveProfileClick(t.random); },
                    Written},
        PatternCase{"RandomSaveEqualizationCurve", "Qor8Equal.*",
                    [](SaveDialogsTest& t) { FileSaveEqualClick(t.random); }, Written},
        PatternCase{"RandomSaveReport", "QorTestR.*",
                    [](SaveDialogsTest& t) { FileSaveReportClick(t.random, t.picture); }, Written, 1},
        PatternCase{"RandomExport", "QorDataR.*", [](SaveDialogsTest& t) { FileExportClick(t.random); }, Written},
        NamePromptCase("RandomAutoSaveReportName", "QorTestR.*", true, 'R',
                       [](SaveDialogsTest& t) -> std::string& { return t.random.state.profile.ReportFileName; }),
        NamePromptCase("RandomAutoExportDataName", "QorDataR.*", false, 'R',
                       [](SaveDialogsTest& t) -> std::string& { return t.random.state.profile.ExportFileName; }),
        PatternCase{"ShockSaveProfile", "QorFileC.*", [](SaveDialogsTest& t) { FileSaveProfileClick(t.shock); },
                    Written},
        PatternCase{"ShockSaveReport", "QorTestC.*",
                    [](SaveDialogsTest& t) { FileSaveReportClick(t.shock, t.picture); }, Written},
        PatternCase{"ShockExport", "QorDataC.*", [](SaveDialogsTest& t) { FileExportClick(t.shock); }, Written},
        NamePromptCase("ShockAutoSaveReportName", "QorTestC.*", true, 'C',
                       [](SaveDialogsTest& t) -> std::string& { return t.shock.state.run.ReportFileName; }),
        NamePromptCase("ShockAutoExportDataName", "QorDataC.*", false, 'C',
                       [](SaveDialogsTest& t) -> std::string& { return t.shock.state.run.ExportFileName; }),
        PatternCase{"SineSaveProfile", "QorFileS.*", [](SaveDialogsTest& t) { FileSaveProfileClick(t.sine); },
                    Written},
        PatternCase{"SineSaveReport", "QorTestS.*", [](SaveDialogsTest& t) { FileSaveReportClick(t.sine); },
                    Written},
        PatternCase{"SineExport", "QorDataS.*", [](SaveDialogsTest& t) { FileExportClick(t.sine); }, Written},
        NamePromptCase("SineAutoSaveReportName", "QorTestS.*", true, 'S',
                       [](SaveDialogsTest& t) -> std::string& { return t.sine.state.run.ReportFileName; }),
        NamePromptCase("SineAutoExportDataName", "QorDataS.*", false, 'S',
                       [](SaveDialogsTest& t) -> std::string& { return t.sine.state.run.ExportFileName; })),
    testing::CaseName());

}  // namespace
}  // namespace qor8
