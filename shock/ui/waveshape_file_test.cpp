#include "shock/ui/waveshape_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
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
    // No system limit in the way: the warnings of a level taken are not what these tests show.
    for (const int limit : {kParamMaxDisplacement, kParamMaxVelocity, kParamMaxAcceleration}) ctx.Params(limit) = 1e30f;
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

// Why a file is refused whose bare comma at `line`, between the items of `pair`, may be a decimal
// comma.
std::string MayBeDecimal(int line, const std::string& pair) {
  return "line " + std::to_string(line) + " holds \"" + pair +
         "\", where the comma may be a decimal comma or separate two values, and nothing in the file tells which: "
         "write decimal points.";
}

// Why a file is refused whose bare comma at `line`, between the items of `pair`, is a decimal comma
// among values separated by semicolons.
std::string DecimalAmongSemicolons(int line, const std::string& pair) {
  return "line " + std::to_string(line) + " holds \"" + pair +
         "\", with a decimal comma among values separated by semicolons: write decimal points, and commas, "
         "blanks or line ends between values.";
}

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
        std::pair{"longer.dat", Values(2000, 3)},
        std::pair{"ten, an end-of-file byte after the last value.dat", Values(1024, 10).substr(0, Values(1024, 10).size() - 2) + "\x1A"}}) {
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
        Case{"word", good + "abc\r\n" + more, "line 501, value 501" + noNumber + "abc\")."},
        Case{"empty", good + ",,\r\n" + more, "line 501, value 501" + noNumber + "\")."},
        Case{"nan", good + "nan\r\n" + more, "line 501, value 501" + noNumber + "nan\")."},
        Case{"beyond", good + "1E39\r\n" + more, "line 501, value 501 holds a number out of range (\"1E39\")."},
        Case{"far beyond", good + "-1e400\r\n" + more, "line 501, value 501 holds a number out of range (\"-1e400\")."},
        Case{"too small", good + "1e-400\r\n" + more, "line 501, value 501 holds a number out of range (\"1e-400\")."},
        Case{"zeros", zeros, "every value is 0: it gives no pulse."},
        // A value with no digit before its decimal comma, or quoted, named by its line as well.
        Case{"decimal comma, no leading zero", good + ",5\r\n" + more, MayBeDecimal(501, ",5")},
        Case{"bare commas, a line starting with one", WithValue(8, ",5", 8), "line 2, value 9" + noNumber + "\")."},
        Case{"quoted decimal comma", good + "\"0,5\"\r\n" + more, "line 501, value 501" + noNumber + "0,5\")."},
        // A bare comma between digits where nothing shows bare commas separating values.
        Case{"decimal comma", good + "0,5\r\n" + more, MayBeDecimal(501, "0,5")},
        Case{"decimal comma first", "0,5\r\n" + more, MayBeDecimal(1, "0,5")},
        Case{"decimal comma last", Values(1023, 1) + " 0,5 \r\n", MayBeDecimal(1024, "0,5")},
        Case{"eight by blanks, comma first", WithValue(0, "0,5", 8, " "), MayBeDecimal(1, "0,5")},
        Case{"one line, comma mid", WithValue(500, "0,999507", 1024, ", "), MayBeDecimal(1, "0,999507")},
        Case{"ten, comma on the short last line", WithValue(1022, "1,022345", 10, " "), MayBeDecimal(103, "1,022345")}}) {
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

// The values of `text` read one after another, whatever separates them (commas, blanks, line
// ends): the first 1024.
std::vector<float> ItemByItem(const std::string& text) {
  std::vector<float> values;
  std::size_t pos = 0;
  while (values.size() < 1024) {
    pos = text.find_first_not_of(", \t\r\n", pos);
    if (pos == std::string::npos) break;
    const std::size_t end = std::min(text.find_first_of(", \t\r\n", pos), text.size());
    values.push_back(std::stof(text.substr(pos, end - pos)));
    pos = end;
  }
  return values;
}

// `texts` in lines of bare commas as wide as `width` characters at most, each line ending in a
// comma but the last.
std::string Wrapped(const std::vector<std::string>& texts, std::size_t width) {
  std::string text, line;
  for (const std::string& value : texts) {
    if (!line.empty() && line.size() + value.size() + 1 > width) {
      text += line + "\r\n";
      line.clear();
    }
    line += value + ",";
  }
  line.pop_back();
  return text + line + "\r\n";
}

// `texts` separated by bare commas, the lines holding `counts` of them in turn, from
// counts[repeatFrom] again after the last.
std::string Counted(const std::vector<std::string>& texts, const std::vector<std::size_t>& counts,
                    std::size_t repeatFrom = 0) {
  std::string text;
  std::size_t onLine = 0, line = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    text += texts[i];
    const std::size_t count = line < counts.size() ? counts[line] : counts[repeatFrom + (line - repeatFrom) % (counts.size() - repeatFrom)];
    if (++onLine == count || i + 1 == texts.size()) {
      text += "\r\n";
      onLine = 0;
      ++line;
    } else {
      text += ",";
    }
  }
  return text;
}

// The values of a half-sine of `peak` over the first 201 samples, 0 after, as `format` writes them
// with `point` for their decimal point.
std::vector<std::string> HalfSine(const char* format, char point, double peak = 1) {
  std::vector<std::string> texts;
  for (int i = 0; i < 1024; ++i) {
    char text[40];
    std::snprintf(text, sizeof text, format, i <= 200 ? peak * std::sin(3.14159265358979 * i / 200) : 0.0);
    std::replace(text, text + sizeof text, '.', point);
    texts.emplace_back(text);
  }
  return texts;
}

// The values of a half-sine of `peak` as HalfSine gives them at two decimals, written with a
// decimal comma and the thousands grouped by points ("1.498,89").
std::vector<std::string> GroupedHalfSine(double peak) {
  std::vector<std::string> texts;
  for (int i = 0; i < 1024; ++i) {
    char text[40];
    std::snprintf(text, sizeof text, "%.2f", i <= 200 ? peak * std::sin(3.14159265358979 * i / 200) : 0.0);
    std::string whole(text, std::strchr(text, '.'));
    for (int at = static_cast<int>(whole.size()) - 3; at > 0; at -= 3) whole.insert(static_cast<std::size_t>(at), ".");
    texts.push_back(whole + "," + (std::strchr(text, '.') + 1));
  }
  return texts;
}

// `text` with its line ends LF.
std::string WithLf(std::string text) {
  std::erase(text, '\r');
  return text;
}

// Whatever a line holds, a waveshape loads as its values read one after another where the file
// shows its bare commas separating values (two numbers that cannot be one, or three joined by two
// bare commas); where nothing shows it, a bare comma between digits may be a decimal comma and the
// file is refused naming its line. The layouts written by the programs that make such files are
// here: decimal commas one a line at fixed decimals, with semicolons or tabs between values, in a
// spreadsheet's general format; decimal points separated by bare commas; whole numbers joined by
// bare commas.
TEST_F(WaveshapeTest, ALineHoldsAnyCountAndACommaThatMayBeADecimalCommaIsRefused) {
  struct Case {
    const char* name;
    std::string text;
    std::string refused;  // empty: loads
  };
  std::vector<std::string> wholeNumbers;  // -1, 0 and 1
  for (int i = 0; i < 1024; ++i) wholeNumbers.push_back(std::to_string(i % 3 - 1));
  // The whole numbers one a line, with values `k` written as `written`.
  const auto wholeOneALine = [&](std::initializer_list<std::pair<int, const char*>> written) {
    std::vector<std::string> texts = wholeNumbers;
    for (const auto& [k, text] : written) texts[k] = text;
    return Lines(texts, 1);
  };
  // 0 but a run of `level` from value 100 to 199.
  const auto pulse = [](const char* level) {
    std::vector<std::string> texts(1024, "0");
    std::fill(texts.begin() + 100, texts.begin() + 200, level);
    return texts;
  };
  const auto sixComma = HalfSine("%.6f", ','), twoComma = HalfSine("%.2f", ','), generalComma = HalfSine("%.15g", ',');
  const auto sixPoint = HalfSine("%.6f", '.'), generalPoint = HalfSine("%.15g", '.');
  const auto grouped = GroupedHalfSine(1500), threePoint = HalfSine("%.3f", '.', 1.5);
  const std::string texts150 = threePoint[150] + ",5";
  // The half-sine with points, the separators after the values taken in turn from a line end, a
  // bare comma, a blank, a comma and a blank, and a tab.
  const std::string mixed = [&] {
    std::string text;
    const char* separators[] = {"\r\n", ",", " ", ", ", "\t"};
    for (std::size_t i = 0; i < sixPoint.size(); ++i) text += sixPoint[i] + separators[i % 5];
    return text;
  }();
  for (const Case& c : {
           Case{"wrapped at 40", Wrapped(Texts(1024), 40), ""},
           Case{"wrapped at 72", Wrapped(Texts(1024), 72), ""},
           Case{"wrapped at 80", Wrapped(Texts(1024), 80), ""},
           Case{"7 and 9 alternating", Counted(Texts(1024), {7, 9}), ""},
           Case{"one then eight", Counted(Texts(1024), {1, 8}, 1), ""},
           Case{"one a line", Values(1024, 1), ""},
           Case{"comma blank, one line", Values(1024, 1024, ", "), ""},
           Case{"bare commas only, one value as 0,5", WithValue(500, "0,5", 8), ""},
           Case{"bare commas, whole numbers", Lines(wholeNumbers, 8), ""},
           Case{"bare commas, a pulse of 0 and 1", Lines(pulse("1"), 8), ""},
           Case{"bare commas, a pulse of 0 and 2", Lines(pulse("2"), 8), ""},
           Case{"blanks, a pulse of 0 and 1 with one 0,5", [&] {
                  auto texts = pulse("1");
                  texts[150] = "0,5";
                  return Lines(texts, 8, " ");
                }(),
                MayBeDecimal(19, "0,5")},
           Case{"ten, 0,2 on the short last line", WithValue(1022, "0,2", 10, ", "), MayBeDecimal(103, "0,2")},
           Case{"comma blank, one line, 0,5", WithValue(500, "0,5", 1024, ", "), MayBeDecimal(1, "0,5")},
           Case{"comma blank, the 1024th value 0,5", WithValue(1023, "0,5", 1024, ", "), MayBeDecimal(1, "0,5")},
           Case{"one a line, 1,5E-3", WithValue(700, "1,5E-3", 1), MayBeDecimal(701, "1,5E-3")},
           // Only a pair that can be one number written with a decimal comma is refused: two
           // numbers each with its point, or a sign after the comma, are two values.
           Case{"one a line, two values with their points", WithValue(500, "-0.5000,-0.4800", 1), ""},
           Case{"whole numbers in lines of one and two", Counted(wholeNumbers, {2, 1, 1}), ""},
           Case{"comma blank, one line, 1,5E-3", WithValue(500, "1,5E-3", 1024, ", "), MayBeDecimal(1, "1,5E-3")},
           // Zeros after the comma too: a writer of fixed decimals writes 1 as "1,0" or "1,00".
           Case{"whole numbers one a line, 1,0", wholeOneALine({{500, "1,0"}}), MayBeDecimal(501, "1,0")},
           Case{"whole numbers one a line, -1,00 and 1,0E2", wholeOneALine({{3, "-1,00"}, {900, "1,0E2"}}),
                MayBeDecimal(4, "-1,00")},
           Case{"whole numbers one a line, 0,5", wholeOneALine({{500, "0,5"}}), MayBeDecimal(501, "0,5")},
           Case{"whole numbers one a line, 1,0 before 0,5", wholeOneALine({{10, "1,0"}, {500, "0,5"}}),
                MayBeDecimal(11, "1,0")},
           Case{"eight by blanks, 1,0", WithValue(300, "1,0", 8, " "), MayBeDecimal(38, "1,0")},
           // Decimal commas as the programs that write them lay them out.
           Case{"half-sine, decimal commas, 6 decimals one a line, CRLF", Lines(sixComma, 1), MayBeDecimal(1, "0,000000")},
           Case{"half-sine, decimal commas, 6 decimals one a line, LF", WithLf(Lines(sixComma, 1)),
                MayBeDecimal(1, "0,000000")},
           Case{"half-sine, decimal commas, 2 decimals one a line, CRLF", Lines(twoComma, 1), MayBeDecimal(1, "0,00")},
           Case{"half-sine, decimal commas, 2 decimals one a line, LF", WithLf(Lines(twoComma, 1)),
                MayBeDecimal(1, "0,00")},
           Case{"half-sine, decimal commas, 8 a line by semicolons", Lines(sixComma, 8, ";"),
                DecimalAmongSemicolons(1, "0,000000;0")},
           Case{"half-sine, decimal commas, 8 a line by tabs", Lines(sixComma, 8, "\t"), MayBeDecimal(1, "0,000000")},
           Case{"a spreadsheet's column, decimal commas", WithLf(Lines(generalComma, 1)),
                MayBeDecimal(2, "0,0157073173118207")},
           Case{"a spreadsheet's row, decimal commas by semicolons", Lines(generalComma, 1024, ";"),
                DecimalAmongSemicolons(1, "0;0,0157073173118207;0")},
           // Thousands grouped by points: "1.498,89" may be one number, no proof that bare commas
           // separate values.
           Case{"half-sine at 1500, grouped decimal commas, one a line, CRLF", Lines(grouped, 1),
                MayBeDecimal(1, "0,00")},
           Case{"half-sine at 1500, grouped decimal commas, one a line, LF", WithLf(Lines(grouped, 1)),
                MayBeDecimal(1, "0,00")},
           Case{"half-sine at 1500, grouped decimal commas, 8 a line by tabs", Lines(grouped, 8, "\t"),
                MayBeDecimal(1, "0,00")},
           Case{"half-sine at 1500, grouped decimal commas, 8 a line by semicolons", Lines(grouped, 8, ";"),
                DecimalAmongSemicolons(1, "0,00;23")},
           Case{"half-sine at 12345678, grouped decimal commas, one a line", Lines(GroupedHalfSine(12345678), 1),
                MayBeDecimal(1, "0,00")},
           // Decimal points at three decimals ("1.498") joined by bare commas load: a value after
           // the comma with its own point shows the comma separating; a whole value after one
           // ("1.061,5") may be one grouped number and is proof of nothing, refused where nothing
           // else in the file shows bare commas separating.
           Case{"half-sine at 1.5, 3 decimal points, 8 a line by bare commas", Lines(threePoint, 8), ""},
           Case{"half-sine at 1.5, 3 decimal points, 8 a line, one value 5", [&] {
                  auto texts = threePoint;
                  texts[151] = "5";
                  return Lines(texts, 8);
                }(),
                ""},
           Case{"half-sine at 1.5, 3 decimal points one a line, one line 1.061,5", [&] {
                  auto texts = threePoint;
                  texts[150] += ",5";
                  return Lines(texts, 1);
                }(),
                MayBeDecimal(151, texts150)},
           // Decimal points or whole numbers, separated by bare commas.
           Case{"half-sine, decimal points, one a line", Lines(sixPoint, 1), ""},
           Case{"half-sine, decimal points, 8 a line by bare commas", WithLf(Lines(sixPoint, 8)), ""},
           Case{"a spreadsheet's row, decimal points", Lines(generalPoint, 1024), ""},
           Case{"a pulse of whole numbers, bare commas, one line", Lines(pulse("1"), 1024), ""},
           Case{"whole numbers, bare commas, 7 a line, the last line two", Lines(wholeNumbers, 7), ""},
           Case{"half-sine, decimal points, mixed separators", mixed, ""},
           // Two whole numbers a line: "0,1" may be one value as well as two.
           Case{"a pulse of whole numbers, two a line", Lines(pulse("1"), 2), MayBeDecimal(1, "0,0")},
           Case{"half-sine, decimal points one a line, one value 1,00", [&] {
                  auto texts = sixPoint;
                  texts[150] = "1,00";
                  return Lines(texts, 1);
                }(),
                MayBeDecimal(151, "1,00")},
       }) {
    Write(c.name, c.text);
    dialogs.messages.clear();
    for (int i = 0; i < 1024; ++i) ctx.state.tables.CustomWaveshape(i) = -1;
    Open(c.name);
    if (c.refused.empty()) {
      EXPECT_TRUE(dialogs.messages.empty()) << c.name << ": " << dialogs.messages.at(0).text;
      const std::vector<float> expected = ItemByItem(c.text);
      ASSERT_EQ(expected.size(), 1024u) << c.name;
      int same = 0;
      while (same < 1024 && ctx.state.tables.CustomWaveshape(same) == expected[same]) ++same;
      EXPECT_EQ(same, 1024) << c.name << ": the first value not as written";
      continue;
    }
    EXPECT_EQ(dialogs.messages.size(), 1u) << c.name << " loaded";
    if (dialogs.messages.empty()) continue;
    EXPECT_EQ(dialogs.messages[0].text,
              std::string(c.name) + " was not loaded: " + c.refused + " The waveshape in force stays as it was.");
    EXPECT_EQ(ctx.state.tables.CustomWaveshape(0), -1) << c.name;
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
           std::tuple{"1,2\n3 4,5\n6", 3, "1:1|2 2:3|4|5"}}) {         // to the count-th item's line, whole
    EXPECT_EQ(Described(WaveshapeLines(text, count)), described) << text;
  }
  const auto lines = WaveshapeLines("1 ,2, 3", 9);
  EXPECT_EQ(lines.at(0).items.at(1).separator, " ,");
  EXPECT_EQ(lines.at(0).items.at(2).separator, ", ");
}

}  // namespace
}  // namespace qor8
