/*
 * Exports a demo state to a file, reads it back with a separate parser and checks layout,
 * formulas, digits and failure behaviour. Records are addressed by position: with L as the line
 * count, the spectra and their end row fill records 0 to L - 1, the 201 profile rows follow, and
 * the 18 readings start at L + 201. A change to the export's order or row counts therefore shifts
 * the indices in several tests.
 */
#include "random/report/export_data.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "random/engine/profile_validation.h"
#include "random/engine/testing/random_test_support.h"
#include "random/report/testing/report_test_state.h"
#include "common/testing/record_parser.h"
#include "common/testing/golden.h"

namespace qor8::testing {
namespace {

// An independent reader of the export; the layout holds: every line ended by CR LF, no bare
// line feed, quotes paired.
std::vector<std::vector<std::string>> ParseExport(const std::string& text) {
  const ParsedRecords parsed = ParseRecords(text);
  EXPECT_FALSE(parsed.lastLineUnended) << "last line not ended by CR LF";
  EXPECT_FALSE(parsed.bareLineFeed);
  EXPECT_FALSE(parsed.unbalancedQuote);
  return parsed.records;
}

class ExportDataTest : public RandomEngineTest {
 protected:
  ExportDataTest() {
    MakeDemoReportState(ctx, view, forms);
    ctx.state.profile.ExportFileName = "QorDataR.001";
    // Date and time are fixed so that the time stamps in the golden file repeat; 37800 seconds is
    // 10:30.
    clock.SetToday(46159);  // 2026-05-17
    clock.SetSecondsSinceMidnight(37800.0);
  }
  std::string Exported() const { return ReadFile("QorDataR.001"); }

  RandomDisplayState view;
};

// A short table (four lines) keeps the golden file small: 3 spectra lines, the end line, the
// 201 profile rows and the 18 readings.
TEST_F(ExportDataTest, KnownStateMatchesGolden) {
  ctx.state.spectra.LineCount = 4;
  // Quotes and a line break in the title would upset the record layout; the export is expected to
  // turn them into apostrophes and a space.
  ctx.forms.SetCaption("lblTestTitle", "Test \"A\"\r\nsecond line");
  ExportTestData(ctx);
  const std::string text = Exported();
  ExpectGolden("export_short.txt", text);
  const auto records = ParseExport(text);
  // Three spectra rows and the end row make 4; 201 profile rows and 18 readings make 219.
  ASSERT_EQ(records.size(), 4u + 219u);
  EXPECT_EQ(records[0].size(), 10u);
  EXPECT_DOUBLE_EQ(std::stod(records[0][0]), 10.0);
  EXPECT_EQ(records[3], (std::vector<std::string>{"4", "0", "0", "0", "0", "0", "0", "0", "0",
                                                  "0"}));
  EXPECT_EQ(records[4].size(), 7u);
  // Index 4 + 201 is the first reading, the profile file name; the title comes right after it.
  EXPECT_EQ(records[4 + 201 + 1][0], "Test 'A' second line");
  EXPECT_EQ(records.back()[0], " ");
}

TEST_F(ExportDataTest, SpectralWarningIsNeverExportedAsTheTitle) {
  ctx.state.spectra.LineCount = 4;
  ctx.state.profile.TestTitle = "Bracket qualification";
  ctx.forms.SetCaption("lblTestTitle", kSpectralWarningTitle);
  ExportTestData(ctx);
  const auto records = ParseExport(Exported());
  EXPECT_EQ(records[4 + 201 + 1][0], "Bracket qualification");
  EXPECT_EQ(ctx.forms.Caption("lblTestTitle"), kSpectralWarningTitle);  // the warning stays shown
}

TEST_F(ExportDataTest, LineCountFollowsTheLinesSetting) {
  const struct {
    int lines;
    std::size_t fileLines;
  } cases[] = {{200, 419}, {1600, 1819}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    // Rebuilds the state at lines setting 0 or 3, which stand for 200 and 1600 lines. The expected
    // file length is the line count plus 219.
    MakeDemoReportState(ctx, view, forms, c.lines == 200 ? 0 : 3);
    ExportTestData(ctx);
    const auto records = ParseExport(Exported());
    EXPECT_EQ(records.size(), c.fileLines);
    // The end row is the record at L - 1, and its first field repeats the line count.
    EXPECT_EQ(records[static_cast<std::size_t>(c.lines - 1)][0], std::to_string(c.lines));
  }
}

TEST_F(ExportDataTest, ValueFormulasReadBack) {
  ctx.state.display.SpectrumScale = 2;
  ctx.state.spectra.ChannelSpectrumSums(3)(5) = 80;
  ctx.state.spectra.AverageCounts(3) = 4;
  ctx.state.spectra.DriveSpectrum(5) = 30;
  ExportTestData(ctx);
  const auto records = ParseExport(Exported());
  const auto& line5 = records[4];
  EXPECT_DOUBLE_EQ(std::stod(line5[3]), 40.0 * 40.0 * 0.000055);
  EXPECT_DOUBLE_EQ(std::stod(line5[9]), 0.3 * 0.3);
}

// Significant digits of a number's text: no sign, exponent, point or leading zeros.
std::size_t SignificantDigits(const std::string& text) {
  const std::string mantissa = text.substr(0, text.find_first_of("Ee"));
  std::string digits;
  for (char c : mantissa) {
    if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) digits += c;
  }
  // Trailing zeros are dropped only when there is a decimal point: "0.50" counts as 1 digit, "100"
  // as 3.
  while (!digits.empty() && digits.back() == '0' && mantissa.find('.') != std::string::npos) {
    digits.pop_back();
  }
  return digits.size();
}

TEST_F(ExportDataTest, SinglesCarrySevenDigitsAndDoublesFifteen) {
  // Thirds have no short decimal form, so an unrounded value would show more digits than allowed.
  ctx.state.display.SpectrumScale = 1.0f / 3.0f;
  ctx.state.levels.MeasuredGrms = 1.0f / 3.0f;
  ctx.state.profile.BreakpointLevel(2) = 0.0123456789f;
  ctx.state.spectra.LineSpacing = 1.0f / 3.0f;
  ExportTestData(ctx);
  const auto records = ParseExport(Exported());
  const auto lines = static_cast<std::size_t>(ctx.state.spectra.LineCount);
  // Stops before the end row, which holds whole numbers and no spectra.
  for (std::size_t r = 0; r + 1 < lines; ++r) {
    EXPECT_LE(SignificantDigits(records[r][0]), 7u) << records[r][0];
    for (std::size_t c = 1; c < 10; ++c) {
      EXPECT_LE(SignificantDigits(records[r][c]), 15u) << records[r][c];
    }
  }
  for (std::size_t r = lines; r < lines + 201; ++r) {
    // Field 6 is the breakpoint comment, which is text and has no digits to count.
    for (std::size_t c = 0; c < 6; ++c) EXPECT_LE(SignificantDigits(records[r][c]), 7u);
  }
  // Six lines of names and time stamps, the elapsed time and channel 1's average count come before
  // this reading.
  EXPECT_EQ(records[lines + 201 + 8][0], "0.3333333");   // MeasuredGrms
  EXPECT_EQ(records[lines + 2][3], "0.01234568");         // BreakpointLevel(2)
}

TEST_F(ExportDataTest, ZeroCountFailsBeforeTheFileIsTouched) {
  WriteFile("QorDataR.001", "old export\r\n");
  // One channel without averages is enough to refuse the whole export, even though the others have
  // data.
  ctx.state.spectra.AverageCounts(8) = 0;
  try {
    ExportTestData(ctx);
    FAIL() << "no error";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number(), 11);
    EXPECT_EQ(e.description(), "There is no test data to export.");
  }
  EXPECT_EQ(Exported(), "old export\r\n");
}

TEST_F(ExportDataTest, BadNamesWriteNothing) {
  for (const char* name : {"", "QorDataR.*", "Qor?.txt"}) {
    ctx.state.profile.ExportFileName = name;
    try {
      ExportTestData(ctx);
      FAIL() << "no error for " << name;
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.number(), 52) << name;
    }
  }
}

TEST_F(ExportDataTest, SecondExportReplacesTheFirst) {
  ExportTestData(ctx);
  ctx.state.spectra.LineCount = 4;
  ExportTestData(ctx);
  // 4 + 219 records: nothing of the longer first export is left behind the shorter second one.
  EXPECT_EQ(ParseExport(Exported()).size(), 223u);
}

}  // namespace
}  // namespace qor8::testing
