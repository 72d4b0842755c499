/*
 * Exports a prepared context to a temporary folder and reads the file back with a separate record
 * parser, so the writer is not checked against itself. The fixture fills history, titles and
 * readings with recognisable values, then starts a sweep and moves the clock on to give a known
 * elapsed time. The second test makes the export fail and checks that the old file survives.
 */
#include "sine/engine/export_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/run_time_error.h"
#include "common/testing/record_parser.h"
#include "sine/engine/run_commands.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/testing/sine_test_support.h"

namespace qor8 {
namespace {

using Items = std::vector<std::string>;

class ExportDataTest : public testing::SineEngineTest {
 protected:
  ExportDataTest() {
    SetDefaultParameters(ctx);
    ctx.state.run.DemoMode = 1;
    SineEngineState& s = ctx.state;
    s.run.ExportFileName = Folder() + "/QorDataS.001";
    // Fills points beyond the stored ones too, so zeros in the export can only come from the
    // StoredPointCount test.
    for (int point = 1; point <= 900; ++point) {
      for (int series = 1; series <= 20; ++series) s.history.At(point, series) = static_cast<float>(series) + 0.5f;
    }
    s.history.StoredPointCount = 3;  // points 1 and 2 stored
    s.history.At(2, 1) = 12.25f;
    // Quotes, a comma and, below, a line break would split an item or a record if written as they
    // stand; the export is expected to turn them into single quotes and a space.
    s.profile.BreakpointComment(1) = "low, \"start\"";
    s.profile.AccelModel = "M1";
    s.profile.AccelSerial = "S/N 7";
    s.profile.SubTitle1 = "first\r\nline";
    s.profile.SubTitle2 = "second";
    view.SetCaption("lblTestTitle", "Title");
    s.run.HalfSweepCount = 1.5f;
    s.servo.DisplayedLevel = 2.5f;
    s.servo.Velocity = 0.25f;
    s.servo.Displacement = 12;
    clock.SetToday(45000);
    clock.SetSecondsSinceMidnight(3600);
    // The run starts at 3600 s, so the later clock gives 8640 / 86400 = 0.1 day and the time of
    // day 03:24:00.
    SweepRun(ctx);
    clock.SetSecondsSinceMidnight(3600 + 8640);  // a tenth of a day swept
  }
};

TEST_F(ExportDataTest, ThreeBlocksReadByAnIndependentParser) {
  ExportTestData(ctx);
  const ParsedRecords parsed = ParseRecords(ReadFile("QorDataS.001"));
  EXPECT_FALSE(parsed.lastLineUnended || parsed.bareLineFeed || parsed.unbalancedQuote);
  const auto& r = parsed.records;
  ASSERT_EQ(r.size(), 1238u);
  EXPECT_EQ(r[0], (Items{"1.5", "2.5", "3.5", "4.5", "5.5", "6.5", "7.5", "8.5", "9.5", "10.5"}));
  EXPECT_EQ(r[1][0], "12.25");
  EXPECT_EQ(r[2], Items(10, "0"));    // point 3 was not stored: zeros, whatever the history holds
  EXPECT_EQ(r[899], Items(10, "0"));
  EXPECT_EQ(r[900], Items(10, "0"));
  EXPECT_EQ(r[1023], Items(10, "0"));
  EXPECT_EQ(r[1024], (Items{"2", "0", "0", "0", "6", "0", ""}));  // row 0
  EXPECT_EQ(r[1025], (Items{"5", "5", "1", "500", "6", "0", "low, 'start'"}));  // the comment stays one item
  EXPECT_EQ(r[1024 + 200].size(), 7u);
  const Items block3[] = {{" DEFAULT PROFILE"}, {"Title"}, {"M1"},   {"S/N 7"}, {"2023-03-15"}, {"03:24:00"},
                          {" .1"},              {"1.5"},   {"2.5"}, {"0.25"},  {"12"},         {"first line"},
                          {"second", " ", " ", " ", " "}};
  // The readings start at index 1225, after 1024 history lines and 201 profile rows (0 to 200).
  for (int line = 0; line < 13; ++line) EXPECT_EQ(r[1225 + line], block3[line]) << line + 1;
}

TEST_F(ExportDataTest, BadValueOrNameLeavesTheTargetAlone) {
  WriteFile("QorDataS.001", "old");
  // Velocity belongs to the last block, so the failure comes after the first two were written, yet
  // the old text must remain.
  ctx.state.servo.Velocity = std::numeric_limits<float>::infinity();
  EXPECT_THROW(ExportTestData(ctx), RunTimeError);
  EXPECT_EQ(ReadFile("QorDataS.001"), "old");
  ctx.state.run.ExportFileName = "QorDataS.*";
  EXPECT_THROW(ExportTestData(ctx), RunTimeError);
}

}  // namespace
}  // namespace qor8
