#include "common/name_prompts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "common/testing/scratch_path.h"
#include "common/testing/scripted_dialogs.h"

namespace qor8 {
namespace {

constexpr const char* kExeQuestion =
    "You have chosen EXE as the file extension; do you want to continue to save this file?";
constexpr const char* kEmptyQuestion =
    "You have not chosen a filename; do you want to continue to save this file?";
constexpr const char* kPatternQuestion =
    "QorTestR.* is a pattern, not a name. Do you want to choose a name for this file?";
constexpr const char* kWildcardQuestion =
    "You have chosen a filename with a wildcard (* or ?) or a quote in it, which no file can have. Do you want to "
    "choose another name for this file?";
constexpr const char* kNowhere = "/nonexistent-qor8-folder";

using Chosen = std::vector<std::optional<std::string>>;  // nullopt: that dialog is cancelled

// Each showing of the dialog answered with the next of `chosen`, then the questions with `answers`.
void Script(ScriptedDialogs& dialogs, const Chosen& chosen, const std::vector<Answer>& answers) {
  for (const auto& name : chosen) {
    if (name) {
      dialogs.QueueFileName(*name);
    } else {
      dialogs.QueueFileCancel();
    }
  }
  for (Answer a : answers) dialogs.QueueAnswer(a);
}

TEST(NamePromptsTest, DialogSetUpPerProgram) {
  ScriptedDialogs dialogs;
  std::string name;
  dialogs.QueueFileName("/tmp/run.bmp");
  EXPECT_TRUE(AskAutoSaveReportName(dialogs, 'R', name));
  ASSERT_EQ(dialogs.fileDialogs.size(), 1u);
  EXPECT_EQ(dialogs.fileDialogs[0].kind, FileDialogKind::Save);
  EXPECT_EQ(dialogs.fileDialogs[0].title, " Qor-8 Auto-Save Report");
  EXPECT_EQ(dialogs.fileDialogs[0].fileName, "QorTestR.*");
  EXPECT_EQ(dialogs.fileDialogs[0].filter,
            "All Reports (QorTestR.*)|QorTestR.*|All Reports (*.rpt)|*.rpt|All Files (*.*)|*.*");
  EXPECT_EQ(name, "/tmp/run.bmp");
  EXPECT_TRUE(dialogs.messages.empty());

  dialogs.QueueFileName("d.dat");
  EXPECT_TRUE(AskAutoExportDataName(dialogs, 'C', name));
  EXPECT_EQ(dialogs.fileDialogs[1].title, " Qor-8 Auto-Export Data");
  EXPECT_EQ(dialogs.fileDialogs[1].fileName, "QorDataC.*");
  EXPECT_EQ(dialogs.fileDialogs[1].filter,
            "All Data (QorDataC.*)|QorDataC.*|All Data (*.dat)|*.dat|All Files (*.*)|*.*");
}

// A name no file can have is never taken: a Yes to its question shows the dialog again on the
// next free name of the pattern in that folder, and only a usable name, a No or a cancel ends it
// (a No to it, as a cancel, keeps the name held before).
TEST(NamePromptsTest, QuestionSequences) {
  // An empty folder of its own: no file there counts up a proposed name.
  const std::filesystem::path empty = ScratchPath("empty_");
  std::filesystem::remove_all(empty);
  std::filesystem::create_directory(empty);
  const std::string nowhere = empty.string();
  const std::string missing = std::string(kNowhere) + "/rep.bmp";
  const std::string kFolderQuestion = "The folder of " + missing +
                                      " does not exist, so no file can be written there. Do you want to choose "
                                      "another name for this file?";
  struct Case {
    const char* label;
    Chosen chosen;
    std::vector<Answer> answers;
    std::vector<std::string> questions;
    std::vector<std::string> proposed;  // the name box of each dialog after the first
    std::string stored;
    bool writable;
  };
  const Case cases[] = {
      {"exe yes", {"TEST.exe"}, {Answer::Yes}, {kExeQuestion}, {}, "TEST.exe", true},
      {"Exe no", {"report.Exe"}, {Answer::No}, {kExeQuestion}, {}, "report.Exe", false},
      {"empty yes", {"", "run.bmp"}, {Answer::Yes}, {kEmptyQuestion}, {"QorTestR.001"}, "run.bmp", true},
      {"empty no", {""}, {Answer::No}, {kEmptyQuestion}, {}, "previous", false},
      {"cancelled", {std::nullopt}, {}, {}, {}, "previous", false},
      {"pattern yes",
       {nowhere + "/QorTestR.*", nowhere + "/QorTestR.001"},
       {Answer::Yes},
       {kPatternQuestion},
       {nowhere + "/QorTestR.001"},
       nowhere + "/QorTestR.001",
       true},
      {"pattern no", {"QorTestR.*"}, {Answer::No}, {kPatternQuestion}, {}, "previous", false},
      {"pattern yes then cancelled", {"QorTestR.*", std::nullopt}, {Answer::Yes}, {kPatternQuestion},
       {"QorTestR.001"}, "previous", false},
      // The pattern typed over the free name proposed: not left in the box, but a wildcard.
      {"pattern twice",
       {"QorTestR.*", "QorTestR.*", "x.bmp"},
       {Answer::Yes, Answer::Yes},
       {kPatternQuestion, kWildcardQuestion},
       {"QorTestR.001", "QorTestR.001"},
       "x.bmp",
       true},
      // Any other name that cannot be a file is asked about as the pattern is.
      {"other case pattern", {"qortestr.*"}, {Answer::No}, {kWildcardQuestion}, {}, "previous", false},
      {"another pattern no", {"QorDataR.*"}, {Answer::No}, {kWildcardQuestion}, {}, "previous", false},
      {"question mark yes",
       {nowhere + "/run?.bmp", nowhere + "/run.bmp"},
       {Answer::Yes},
       {kWildcardQuestion},
       {nowhere + "/QorTestR.001"},
       nowhere + "/run.bmp",
       true},
      {"quote", {"run\".bmp"}, {Answer::No}, {kWildcardQuestion}, {}, "previous", false},
      // The dialog asks about a name no file can have before the EXE question comes.
      {"wildcard and exe", {"*.exe"}, {Answer::No}, {kWildcardQuestion}, {}, "previous", false},
      // A name in a folder that is not there: asked now, not at the end of the test.
      {"missing folder yes", {missing, "rep.bmp"}, {Answer::Yes}, {kFolderQuestion}, {"QorTestR.001"}, "rep.bmp",
       true},
      {"missing folder no", {missing}, {Answer::No}, {kFolderQuestion}, {}, missing, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ScriptedDialogs dialogs;
    Script(dialogs, c.chosen, c.answers);
    std::string name = "previous";
    EXPECT_EQ(AskAutoSaveReportName(dialogs, 'R', name), c.writable);
    std::vector<std::string> asked, proposed;
    for (const auto& m : dialogs.messages) {
      asked.push_back(m.text);
      EXPECT_EQ(m.buttons, Buttons::YesNo);
      EXPECT_EQ(m.icon, Icon::Critical);
    }
    for (std::size_t i = 1; i < dialogs.fileDialogs.size(); ++i) proposed.push_back(dialogs.fileDialogs[i].fileName);
    EXPECT_EQ(asked, c.questions);
    EXPECT_EQ(proposed, c.proposed);
    EXPECT_EQ(name, c.stored);
  }
  std::filesystem::remove_all(empty);
}

// Asked for a start (which goes on only with a name the operator agreed to): a No to any of the
// questions backs out as a cancel does, and the name stays as it was; a usable name goes on.
TEST(NamePromptsTest, ForAStartANoToAnyQuestionDeclinesAndKeepsTheName) {
  struct Case {
    const char* label;
    Chosen chosen;
    std::vector<Answer> answers;
    bool declined;
    std::string stored;
  };
  const Case cases[] = {
      {"exe no", {"TEST.exe"}, {Answer::No}, true, "previous"},
      {"empty no", {""}, {Answer::No}, true, "previous"},
      {"pattern no", {"QorTestS.*"}, {Answer::No}, true, "previous"},
      {"pattern in a folder no", {"/tmp/QorTestS.*"}, {Answer::No}, true, "previous"},
      {"another pattern no", {"QorDataS.*"}, {Answer::No}, true, "previous"},
      {"a wildcard yes, then cancelled", {"run*.bmp", std::nullopt}, {Answer::Yes}, true, "previous"},
      {"a wildcard yes, then a name", {"run*.bmp", "run.bmp"}, {Answer::Yes}, false, "run.bmp"},
      {"cancelled", {std::nullopt}, {}, true, "previous"},
      {"exe yes", {"TEST.exe"}, {Answer::Yes}, false, "TEST.exe"},
      {"pattern yes, then the proposal", {"QorTestS.*", "QorTestS.001"}, {Answer::Yes}, false, "QorTestS.001"},
      {"a name", {"run.bmp"}, {}, false, "run.bmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ScriptedDialogs dialogs;
    Script(dialogs, c.chosen, c.answers);
    std::string name = "previous";
    bool declined = !c.declined;
    AskAutoSaveReportName(dialogs, 'S', name, &declined);
    EXPECT_EQ(declined, c.declined);
    EXPECT_EQ(name, c.stored);
    EXPECT_EQ(dialogs.messages.size(), c.answers.size());
  }
}

TEST(NamePromptsTest, ShockComparesItsOwnPattern) {
  ScriptedDialogs dialogs;
  dialogs.QueueFileName("QorTestR.*");
  dialogs.QueueAnswer(Answer::No);
  std::string name;
  EXPECT_FALSE(AskAutoSaveReportName(dialogs, 'C', name));  // holds "*": not writable
  dialogs.QueueFileName("QorTestC.*");
  dialogs.QueueAnswer(Answer::No);
  AskAutoSaveReportName(dialogs, 'C', name);
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[0].text, kWildcardQuestion);
  EXPECT_EQ(dialogs.messages[1].text,
            "QorTestC.* is a pattern, not a name. Do you want to choose a name for this file?");
}

TEST(NamePromptsTest, NextFreeNameCountsUpTheLastNumberPastTheFilesThere) {
  namespace fs = std::filesystem;
  const fs::path folder = ScratchPath("qor8_names_");
  fs::create_directories(folder / "run7");
  for (const char* taken : {"QorDataC.002", "QorDataC.003", "run1.bmp", "a99.dat"}) std::ofstream(folder / taken);
  struct Case {
    const char* name;
    const char* next;
  };
  const Case cases[] = {
      {"QorDataC.001", "QorDataC.004"}, {"QorTestC.009", "QorTestC.010"}, {"a99.dat", "a100.dat"},
      {"run.bmp", "run2.bmp"},          {"run7/report", "run7/report1"},  {"x.9.dat", "x.10.dat"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NextFreeFileName((folder / c.name).string()), (folder / c.next).string()) << c.name;
  }
  fs::remove_all(folder);
}

TEST(NamePromptsTest, AskingAgainProposesTheNextNameAndACancelKeepsTheOldOne) {
  const std::filesystem::path empty = ScratchPath("empty_");
  std::filesystem::create_directories(empty);
  const std::string folder = empty.string() + "/";
  ScriptedDialogs dialogs;
  std::string name = folder + "QorDataC.001";
  dialogs.QueueFileName(folder + "QorDataC.002");  // the proposal taken
  EXPECT_TRUE(AskNameAgain(dialogs, AutoExportDataPrompt('C'), name));
  EXPECT_EQ(dialogs.fileDialogs[0].fileName, folder + "QorDataC.002");
  EXPECT_EQ(name, folder + "QorDataC.002");
  dialogs.QueueFileCancel();
  EXPECT_FALSE(AskNameAgain(dialogs, AutoExportDataPrompt('C'), name));
  EXPECT_EQ(dialogs.fileDialogs[1].fileName, folder + "QorDataC.003");
  EXPECT_EQ(name, folder + "QorDataC.002");
  EXPECT_TRUE(dialogs.messages.empty());
  std::filesystem::remove_all(empty);
}

}  // namespace
}  // namespace qor8
