#include "shock/ui/waveshape_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "shock/engine/shock_settings.h"
#include "shock/engine/testing/shock_test_support.h"
#include "shock/ui/waveshape_values.h"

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
  // The texts of values i / 1000 for i = 0 to count - 1.
  static std::vector<std::string> Texts(int count) {
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) texts.push_back(std::to_string(i) + "E-3");
    return texts;
  }
  // `texts` written `perLine` to a line, `separator` between the values of a line.
  static std::string Lines(const std::vector<std::string>& texts, int perLine, const std::string& separator = ",") {
    std::string text;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      text += texts[i];
      text += (i + 1) % perLine == 0 || i + 1 == texts.size() ? "\r\n" : separator;
    }
    return text;
  }
  static std::string Values(int count, int perLine, const std::string& separator = ",") {
    return Lines(Texts(count), perLine, separator);
  }
  // The 1024 values with value `k` (from 0) written as `written`, `perLine` to a line.
  static std::string WithValue(int k, const std::string& written, int perLine, const std::string& separator = ",") {
    auto texts = Texts(1024);
    texts[k] = written;
    return Lines(texts, perLine, separator);
  }
  void Open(const std::string& name) {
    dialogs.QueueFileName(name);
    ShockShapeCustomClick(ctx);
  }
};

// Commas, blanks or both between the values of a line, any count to a line, the 1024th value's
// line shorter and anything after the 1024th value: the same table.
TEST_F(WaveshapeTest, EveryLayoutGivesTheSameTable) {
  for (const auto& [name, text] :
       {std::pair{"one.dat", Values(1024, 1)}, std::pair{"eight.dat", Values(1024, 8)},
        std::pair{"eight by blanks.dat", Values(1024, 8, " ")}, std::pair{"eight by tabs.dat", Values(1024, 8, "\t")},
        std::pair{"eight by commas and blanks.dat", Values(1024, 8, " , ")},
        std::pair{"ten, the last line shorter.dat", Values(1024, 10)},
        std::pair{"ten, more values after.dat", Values(1024, 10) + Values(30, 10)},
        std::pair{"ten, a text after.dat", Values(1024, 10) + "\"the end\", x\r\n"},
        std::pair{"all on one line.dat", Values(1024, 1024)},
        std::pair{"all on one line, comma blank.dat", Values(1024, 1024, ", ")},
        std::pair{"longer.dat", Values(2000, 3)}}) {
    Write(name, text);
    for (int i = 0; i < 1024; ++i) ctx.state.tables.CustomWaveshape(i) = -1;
    Open(name);
    EXPECT_TRUE(dialogs.messages.empty()) << name << ": " << dialogs.messages.at(0).text;
    dialogs.messages.clear();
    for (int i : {0, 1, 511, 1023}) {
      EXPECT_FLOAT_EQ(ctx.state.tables.CustomWaveshape(i), i * 1e-3f) << name << i;
    }
    EXPECT_EQ(ctx.state.tables.CustomWaveshape(1024), -1) << name;
    EXPECT_FLOAT_EQ(ctx.state.tables.ReferencePulse(1000), 80.0f) << name;
  }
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
        Case{"decimal comma first", "0,5\r\n" + more, "line 1 holds more than one value (\"0,5\")."},
        Case{"decimal comma last", Values(1023, 1) + " 0,5 \r\n", "line 1024 holds more than one value (\"0,5\")."},
        Case{"eight by blanks, comma first", WithValue(0, "0,5", 8, " "),
             "line 1 holds 9 values where line 2 holds 8 (\"0,5 1E-3 2E-3 3E-3 4E-3 5E-3 6E-3 7E-3\")."},
        Case{"eight, comma on the last line", WithValue(1023, "1,023", 8),
             "line 128 holds 9 values where line 1 holds 8 (\"1016E-3,1017E-3,1018E-3,1019E-3,1020E-3,...\")."},
        // All on one line, or a short last line: a whole number and digits far beyond the test
        // level joined by a comma where the line's values are separated otherwise.
        Case{"one line, comma mid", WithValue(500, "0,999507", 1024, ", "),
             "line 1 holds \"0,999507\", a number written with a decimal comma by its look: read as two values, "
             "the second is 999507 times the test level."},
        Case{"ten, comma on the short last line", WithValue(1022, "1,022345", 10, " "),
             "line 103 holds \"1,022345\", a number written with a decimal comma by its look: read as two values, "
             "the second is 022345 times the test level."},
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

// Each line as "<number>:<item>|<item>...", the lines joined by blanks.
std::string Described(const std::vector<WaveshapeLine>& lines) {
  std::string out;
  for (const WaveshapeLine& line : lines) {
    out += (out.empty() ? "" : " ") + std::to_string(line.number) + ":";
    for (std::size_t k = 0; k < line.items.size(); ++k) out += (k ? "|" : "") + std::string(line.items[k].text);
  }
  return out;
}

TEST(WaveshapeLines, SplitsAtCommasBlanksAndLineEndsCountingEveryLine) {
  for (const auto& [text, count, described] : {
           std::tuple{"\xEF\xBB\xBF" "1 2,3 , 4\r\n\r\n5\t6,\r7\n8", 99, "1:1|2|3|4 3:5|6 4:7 5:8"},
           std::tuple{",,\n , 1", 99, "1:| 2:|1"},                       // two commas hold an empty item
           std::tuple{"\"0.5\"x 1,\"a, b\r\n2", 99, "1:0.5|1|a, b 2:2"},  // an open quote ends with its line
           std::tuple{"1,2\n3 4,5\n6", 3, "1:1|2 2:3"}}) {             // up to the count-th item
    EXPECT_EQ(Described(WaveshapeLines(text, count)), described) << text;
  }
  EXPECT_EQ(WaveshapeLines("1,2\n3 4,5\n6", 3).at(1).held, 3u);  // the rest of its line counted
  const auto lines = WaveshapeLines("1 ,2, 3", 9);
  EXPECT_EQ(lines.at(0).items.at(1).separator, " ,");
  EXPECT_EQ(lines.at(0).items.at(2).separator, ", ");
}

}  // namespace
}  // namespace qor8
