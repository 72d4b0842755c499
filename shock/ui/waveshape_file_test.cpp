#include "shock/ui/waveshape_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "shock/engine/shock_settings.h"
#include "shock/engine/testing/shock_test_support.h"

namespace qor8 {
namespace {

class WaveshapeTest : public testing::ShockEngineTest {
 protected:
  WaveshapeTest() {
    SetDefaultParameters(ctx);
    ctx.state.run.DemoMode = 1;
    for (int i = 0; i <= 1024; ++i) ctx.state.tables.CustomWaveshape(i) = -1;
  }
  static void Write(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
  }
  // Values i / 1000 for i = 0 to count - 1, `perLine` to a line.
  static std::string Values(int count, int perLine) {
    std::string text;
    for (int i = 0; i < count; ++i) {
      text += std::to_string(i) + "E-3";
      text += (i + 1) % perLine == 0 ? "\r\n" : ",";
    }
    return text;
  }
  void Open(const std::string& name) {
    dialogs.QueueFileName(name);
    ShockShapeCustomClick(ctx);
  }
};

TEST_F(WaveshapeTest, OnePerLineEightPerLineAndLongerFilesGiveTheSameTable) {
  for (const auto& [name, text] : {std::pair{"one.dat", Values(1024, 1)},
                                   std::pair{"eight.dat", Values(1024, 8)},
                                   std::pair{"ten, the last line shorter.dat", Values(1024, 10)},
                                   std::pair{"all on one line.dat", Values(1024, 1024)},
                                   std::pair{"longer.dat", Values(2000, 3)}}) {
    Write(name, text);
    Open(name);
    for (int i : {0, 1, 511, 1023}) {
      EXPECT_FLOAT_EQ(ctx.state.tables.CustomWaveshape(i), i * 1e-3f) << name << i;
    }
    EXPECT_EQ(ctx.state.tables.CustomWaveshape(1024), -1) << name;
    EXPECT_FLOAT_EQ(ctx.state.tables.ReferencePulse(1000), 80.0f) << name;
  }
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(forms.Checked("mnuShockShapeCustom"));
  EXPECT_EQ(dialogs.fileDialogs.at(0).title, "Qor-8 Open Custom Waveshape");
  EXPECT_EQ(dialogs.fileDialogs.at(0).fileName, "QorWaveC.*");
}

// A file refused for what it holds gives the same at every read: one OK box names the file, the
// value and what stays in force, and nothing changes.
TEST_F(WaveshapeTest, ARefusedFileNamesTheValueInOneBoxAndKeepsThePreviousTableWhole) {
  struct Case {
    const char* name;
    std::string text;
    std::string reason;
  };
  // 500 good values, the bad one, then more than enough good ones.
  const std::string good = Values(500, 1), more = Values(1024, 1);
  std::string zeros;
  for (int i = 0; i < 512; ++i) zeros += "0,-0.0\r\n";
  const std::string noNumber = " holds no number where a number is needed (\"";
  for (const Case& c :
       {Case{"shorter", Values(1000, 1), "it holds 1000 values where 1024 are needed."},
        Case{"one value", "0.5\r\n", "it holds 1 value where 1024 are needed."},
        Case{"blank lines after", Values(1023, 1) + "\r\n \r\n", "it holds 1023 values where 1024 are needed."},
        Case{"empty file", "", "it holds 0 values where 1024 are needed."},
        Case{"word", good + "abc\r\n" + more, "value 501" + noNumber + "abc\")."},
        Case{"empty", good + ",,\r\n" + more, "value 501" + noNumber + "\")."},
        Case{"nan", good + "nan\r\n" + more, "value 501" + noNumber + "nan\")."},
        Case{"beyond", good + "1E39\r\n" + more, "value 501 holds a number out of range (\"1E39\")."},
        Case{"far beyond", good + "-1e400\r\n" + more, "value 501 holds a number out of range (\"-1e400\")."},
        Case{"too small", good + "1e-400\r\n" + more, "value 501 holds a number out of range (\"1e-400\")."},
        Case{"zeros", zeros, "every value is 0: it gives no pulse."},
        // A line with more values than the first, or fewer with a line after it: a decimal comma
        // would move every later value one place on.
        Case{"decimal comma", good + "0,5\r\n" + more, "line 501 holds more than one value (\"0,5\")."},
        Case{"decimal comma first", "0,5\r\n" + more, "line 2 holds 1 value where line 1 holds 2 (\"0E-3\")."},
        Case{"decimal comma last", Values(1023, 1) + " 0,5 \r\n", "line 1024 holds more than one value (\"0,5\")."},
        Case{"one too many", Values(80, 8) + "1,2,3,4,5,6,7,8,9\r\n" + Values(1024, 8),
             "line 11 holds 9 values where line 1 holds 8 (\"1,2,3,4,5,6,7,8,9\")."},
        Case{"short line", Values(8, 8) + "1,2,3\r\n" + Values(1024, 8),
             "line 2 holds 3 values where line 1 holds 8 (\"1,2,3\")."}}) {
    Write(c.name, c.text);
    dialogs.messages.clear();
    ctx.state.run.EqualizedFlag = 1;
    ctx.Params(kParamShape) = 1;
    forms.SetChecked("mnuShockShapeHalfsine", true);
    forms.SetChecked("mnuShockShapeCustom", false);
    Open(c.name);
    ASSERT_EQ(dialogs.messages.size(), 1u) << c.name;
    EXPECT_EQ(dialogs.messages[0].title, "Qor-8 Open Custom Waveshape") << c.name;
    EXPECT_EQ(dialogs.messages[0].buttons, Buttons::Ok) << c.name;
    EXPECT_EQ(dialogs.messages[0].text,
              std::string(c.name) + " was not loaded: " + c.reason + " The waveshape in force stays as it was.");
    for (int i = 0; i <= 1024; ++i) ASSERT_EQ(ctx.state.tables.CustomWaveshape(i), -1) << c.name << i;
    EXPECT_EQ(ctx.state.run.EqualizedFlag, 1) << "no profile applied: " << c.name;
    // The shape in force, its code (what a saved profile holds) and its mark stay.
    EXPECT_EQ(ctx.Params(kParamShape), 1) << c.name;
    EXPECT_TRUE(forms.Checked("mnuShockShapeHalfsine")) << c.name;
    EXPECT_FALSE(forms.Checked("mnuShockShapeCustom")) << c.name;
  }
}

// The open may pass on a retry (a file put in place, a lock gone): its box names the file and
// offers Retry; Cancel leaves everything as it was.
TEST_F(WaveshapeTest, AFailedOpenOffersRetryNamingTheFile) {
  dialogs.onMessage = [&](const ShownMessageBox&) {
    if (dialogs.messages.size() == 2) Write("late.dat", Values(1024, 1));  // in place for the second retry
  };
  dialogs.QueueAnswer(Answer::Retry);
  dialogs.QueueAnswer(Answer::Retry);
  Open("late.dat");
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[0].title, "Error # 53 Occured");
  EXPECT_EQ(dialogs.messages[0].buttons, Buttons::RetryCancel);
  EXPECT_EQ(dialogs.messages[0].text,
            "File not found: late.dat\r\nCancel: late.dat is not loaded. The waveshape in force stays as it was.");
  EXPECT_FLOAT_EQ(ctx.state.tables.CustomWaveshape(1023), 1.023f);
  EXPECT_EQ(ctx.Params(kParamShape), 9);

  dialogs.onMessage = nullptr;
  dialogs.messages.clear();
  ctx.Params(kParamShape) = 1;
  dialogs.QueueAnswer(Answer::Cancel);
  Open("missing.dat");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].buttons, Buttons::RetryCancel);
  EXPECT_FLOAT_EQ(ctx.state.tables.CustomWaveshape(1023), 1.023f);
  EXPECT_EQ(ctx.Params(kParamShape), 1);
}

TEST_F(WaveshapeTest, ACancelledDialogKeepsTheShapeInForce) {
  for (const char* pattern : {"", "QorWaveC.*"}) {
    forms.SetChecked("mnuShockShapeHalfsine", true);
    ctx.Params(kParamShape) = 1;
    ctx.state.run.EqualizedFlag = 1;
    if (*pattern == '\0') {
      dialogs.QueueFileCancel();
    } else {
      dialogs.QueueFileName(pattern);  // the name left as the pattern: nothing chosen
    }
    ShockShapeCustomClick(ctx);
    EXPECT_EQ(ctx.Params(kParamShape), 1) << pattern;
    EXPECT_TRUE(forms.Checked("mnuShockShapeHalfsine")) << pattern;
    EXPECT_FALSE(forms.Checked("mnuShockShapeCustom")) << pattern;
    EXPECT_EQ(ctx.state.run.EqualizedFlag, 1) << pattern;
  }
}

TEST(WaveshapeValue, TakesNumbersInSingleRangeOnly) {
  EXPECT_FLOAT_EQ(ParseWaveshapeValue("1.5E-2"), 0.015f);
  EXPECT_FLOAT_EQ(ParseWaveshapeValue("-.5"), -0.5f);
  EXPECT_EQ(ParseWaveshapeValue("0.0E-99"), 0.0f);
  for (const char* bad : {"", "x", "inf", "1e400", "1e-50", "1,5"}) {
    EXPECT_THROW(ParseWaveshapeValue(bad), RunTimeError) << bad;
  }
}

}  // namespace
}  // namespace qor8
