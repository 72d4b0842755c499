#include "common/name_prompts.h"

#include <gtest/gtest.h>

#include "common/testing/scripted_dialogs.h"

namespace qor8 {
namespace {

constexpr const char* kExeQuestion =
    "You have chosen EXE as the file extension; do you want to continue to save this file?";
constexpr const char* kEmptyQuestion =
    "You have not chosen a filename; do you want to continue to save this file?";
constexpr const char* kPatternQuestion =
    "You have not chosen an extension the filename; do you want to continue to save this file?";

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

TEST(NamePromptsTest, QuestionSequences) {
  struct Case {
    const char* label;
    std::optional<std::string> chosen;  // nullopt: the dialog is cancelled (pattern comes back)
    std::vector<Answer> answers;
    std::vector<std::string> questions;
    std::string stored;
    bool writable;
  };
  const Case cases[] = {
      {"exe yes", "TEST.exe", {Answer::Yes}, {kExeQuestion}, "TEST.exe", true},
      {"Exe no", "report.Exe", {Answer::No}, {kExeQuestion}, "report.Exe", false},
      {"empty yes", "", {Answer::Yes}, {kEmptyQuestion}, "", false},
      {"empty no", "", {Answer::No}, {kEmptyQuestion}, "", false},
      {"pattern yes", std::nullopt, {Answer::Yes}, {kPatternQuestion}, "QorTestR.*", false},
      {"pattern no", "QorTestR.*", {Answer::No}, {kPatternQuestion}, "QorTestR.*", false},
      {"other case pattern", "qortestr.*", {}, {}, "qortestr.*", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ScriptedDialogs dialogs;
    if (c.chosen) {
      dialogs.QueueFileName(*c.chosen);
    } else {
      dialogs.QueueFileCancel();
    }
    for (Answer a : c.answers) dialogs.QueueAnswer(a);
    std::string name = "previous";
    EXPECT_EQ(AskAutoSaveReportName(dialogs, 'R', name), c.writable);
    std::vector<std::string> asked;
    for (const auto& m : dialogs.messages) {
      asked.push_back(m.text);
      EXPECT_EQ(m.buttons, Buttons::YesNo);
      EXPECT_EQ(m.icon, Icon::Critical);
    }
    EXPECT_EQ(asked, c.questions);
    EXPECT_EQ(name, c.stored);
  }
}

TEST(NamePromptsTest, ShockComparesItsOwnPattern) {
  ScriptedDialogs dialogs;
  dialogs.QueueFileName("QorTestR.*");
  std::string name;
  EXPECT_FALSE(AskAutoSaveReportName(dialogs, 'C', name));  // holds "*": not writable
  EXPECT_TRUE(dialogs.messages.empty());
  dialogs.QueueFileName("QorTestC.*");
  dialogs.QueueAnswer(Answer::Yes);
  AskAutoSaveReportName(dialogs, 'C', name);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, kPatternQuestion);
}

}  // namespace
}  // namespace qor8
