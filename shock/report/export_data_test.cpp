#include "shock/report/export_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "common/testing/golden.h"
#include "common/testing/record_parser.h"
#include "common/testing/scratch_path.h"
#include "shock/engine/shock_settings.h"
#include "shock/report/testing/report_fixture.h"

namespace qor8::testing {
namespace {

class ShockExportTest : public ShockReportTest {
 protected:
  ShockExportTest() {
    ctx.state.run.ExportFileName = Path("QorDataC.001");
    std::remove(ctx.state.run.ExportFileName.c_str());
  }
  ~ShockExportTest() override { std::remove(ctx.state.run.ExportFileName.c_str()); }

  static std::string Path(const std::string& name) { return ScratchPath("", "_" + name); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The file by the independent parser; the layout holds: every line ended by CR LF, no bare
  // line feed, quotes paired.
  std::vector<std::vector<std::string>> Parsed() const {
    const ParsedRecords parsed = ParseRecords(Read(ctx.state.run.ExportFileName));
    EXPECT_FALSE(parsed.lastLineUnended);
    EXPECT_FALSE(parsed.bareLineFeed);
    EXPECT_FALSE(parsed.unbalancedQuote);
    return parsed.records;
  }
};

// 1023 sample rows of ten items, 201 settings rows of seven, 18 trailer lines of one, at every
// sampling rate; the last sample's time is 1023 x 0.7812 over the rate.
TEST_F(ShockExportTest, BlocksAndTimesAtEachSamplingRate) {
  const struct {
    float rate;
    double lastTime;
  } cases[] = {{1, 799.1676}, {2, 399.5838}, {4, 199.7919}, {8, 99.89595}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    ctx.state.tables.RateMultiplier = c.rate;
    ExportTestData(ctx);
    const auto records = Parsed();
    ASSERT_EQ(records.size(), 1242u);
    for (std::size_t n = 0; n < 1023; ++n) ASSERT_EQ(records[n].size(), 10u) << n;
    for (std::size_t n = 1023; n < 1224; ++n) ASSERT_EQ(records[n].size(), 7u) << n;
    for (std::size_t n = 1224; n < 1242; ++n) ASSERT_EQ(records[n].size(), 1u) << n;
    EXPECT_DOUBLE_EQ(std::stod(records[0][0]), 0.7812 / c.rate);
    EXPECT_DOUBLE_EQ(std::stod(records[1022][0]), c.lastTime);
  }
}

// A known state: channels in g without calibration, the drive by the test level, the peaks
// doubled to peak to peak, the drive in per cent; a quote or line break in the title cannot
// break the one-record-per-line layout.
TEST_F(ShockExportTest, KnownStateMatchesGolden) {
  ctx.state.pulse.ScanData = ScanBlock{};
  ctx.state.pulse.ScanData(8 * 1 + 0) = 250;  // scan 1, channel 1: 2.5 g
  ctx.state.pulse.ScanData(8 * 2 + 7) = -50;  // scan 2, channel 8: -0.5 g
  ctx.state.tables.DriveTable = DriveArray{};
  for (int i = 0; i <= 1024; ++i) ctx.state.tables.DriveTable(i) = 128;
  ctx.state.tables.DriveTable(1) = 0;  // -1.28 x the test level
  ctx.state.pulse.TestLevel = 15;
  ctx.state.peaks.LastPulse = PeakSet{14.5f, 21.25f, 1.5f};
  ctx.state.peaks.Reference = PeakSet{15, 22, 1.75f};
  ctx.state.run.ShockCount = 3;
  ctx.state.pulse.MeasuredPeak = 14.5f;
  ctx.state.pulse.DriveLevel = 4000;
  ctx.state.profile.ProfileFileName = "/data/shock.prf";
  forms.SetCaption("lblTestTitle", "Test \"A\"\r\nsecond line");
  ExportTestData(ctx);
  const std::string text = Read(ctx.state.run.ExportFileName);
  ExpectGolden("export.txt", text);
  const auto records = Parsed();
  EXPECT_EQ(records[0], (std::vector<std::string>{"0.7812", "2.5", "0", "0", "0", "0", "0", "0",
                                                  "0", "-19.2"}));
  EXPECT_EQ(records[1][8], "-0.5");
  EXPECT_EQ(records[1][9], "0");
  EXPECT_EQ(records[1224 + 1][0], "Test 'A' second line");
  EXPECT_EQ(records[1224 + 10][0], "3");    // response displacement, peak to peak
  EXPECT_EQ(records[1224 + 14][0], "100");  // drive in per cent
  EXPECT_EQ(records[1224 + 6][0], " ");
  EXPECT_EQ(records.back()[0], " ");
}

// A bad name writes nothing (52); a value that cannot be formed (a channel scale of 0: 11)
// leaves an existing file as it was; a Retry once the cause is gone writes the file anew.
TEST_F(ShockExportTest, BadNamesAndBadValuesLeaveTheTargetAlone) {
  for (const std::string& name : {std::string(), Path("QorDataC.*"), Path("data?.txt")}) {
    SCOPED_TRACE(name);
    ctx.state.run.ExportFileName = name;
    try {
      ExportTestData(ctx);
      ADD_FAILURE() << "no error";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.number(), kErrBadFileName);
    }
    if (!name.empty()) {
      EXPECT_FALSE(std::ifstream(name).good());
    }
  }
  ctx.state.run.ExportFileName = Path("QorDataC.002");
  std::ofstream(ctx.state.run.ExportFileName) << "old";
  ctx.board.ChannelScale(4) = 0;
  try {
    ExportTestData(ctx);
    ADD_FAILURE() << "no error";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number(), kErrDivisionByZero);
  }
  EXPECT_EQ(Read(ctx.state.run.ExportFileName), "old");
  ctx.board.ChannelScale(4) = 100;
  ExportTestData(ctx);
  EXPECT_EQ(Parsed().size(), 1242u);
}

}  // namespace
}  // namespace qor8::testing
