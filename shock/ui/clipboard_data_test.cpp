/*
 * Checks the clipboard text by splitting it back into lines at the carriage returns and into items
 * at the commas. One test fixes the number and place of the lines when no pulse has been taken,
 * the other the scaling of the samples. Both write the state directly, so each expected number can
 * be worked out by hand.
 */
#include "shock/ui/clipboard_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shock/engine/shock_settings.h"
#include "shock/engine/testing/shock_test_support.h"

namespace qor8 {
namespace {

// Empty parts are kept, so a separator at the end adds an empty last part. A caller that counts
// lines must drop the final carriage return first.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == separator) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

class ClipboardDataTest : public testing::ShockEngineTest {
 protected:
  ClipboardDataTest() { SetDefaultParameters(ctx); }
};

TEST_F(ClipboardDataTest, BeforeAnyPulseTheTableHoldsItsLinesWithCarriageReturnsOnly) {
  ctx.state.tables.RateMultiplier = 1;
  ctx.state.pulse.TestLevel = 10;
  ctx.state.tables.DriveTable(1) = 128;
  ctx.state.tables.DriveTable(2) = 228;
  ctx.state.tables.ReferencePulse(2) = 80;
  ctx.Params(0) = 2;
  ctx.state.profile.Comments(3) = "a, b";
  ctx.state.pulse.DriveLevel = 2000;
  const std::string text = BuildClipboardText(ctx);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  ASSERT_EQ(text.back(), '\r');
  const auto lines = Split(text.substr(0, text.size() - 1), '\r');
  ASSERT_EQ(lines.size(), 1023u + 201u + 17u);

  const auto first = Split(lines[0], ',');
  ASSERT_EQ(first.size(), 11u);
  EXPECT_EQ(first[0], " .7812");
  EXPECT_EQ(first[1], " 0");  // the empty acquisition block, a channel without a scale
  EXPECT_EQ(first[10], " 0");
  // Line index 1 is scan 2: the drive is (228 - 128) * 0.01 * 10 = 10, and the reference in the
  // item before it is 80 * 10 * 0.0125 = 10.
  EXPECT_EQ(Split(lines[1], ',')[10], " 10");
  EXPECT_EQ(Split(lines[1], ',')[9], " 10");
  // The last line is scan 1023, and 1023 * 0.7812 = 799.1676.
  EXPECT_EQ(Split(lines[1022], ',')[0], " 799.1676");

  EXPECT_EQ(Split(lines[1023], ',')[0], " 2");  // row 0: the control mode
  EXPECT_EQ(Split(lines[1026], ',').size(), 8u);  // a comma in a comment adds a field
  // The drive is the fifteenth result line: 2000 * 0.025 = 50, with the space that line adds at
  // its end.
  EXPECT_EQ(lines[1023 + 201 + 14], " 50 ");
}

TEST_F(ClipboardDataTest, SamplesAreScaledChannelsOneToEightWhateverTheScanWidth) {
  ctx.state.tables.RateMultiplier = 8;
  ctx.board.ChannelCount = 8;
  ctx.state.pulse.AdcZeroOffset = 100;
  for (int k = 1; k <= 16; ++k) ctx.board.ChannelScale(k) = 1000;
  // Elements 8 to 15 are scan 1, the first line of the table. Channel k comes out as (100 + 500 *
  // k - 100) / 1000, so .5 for channel 1 and 4 for channel 8.
  for (int k = 1; k <= 8; ++k) ctx.state.pulse.ScanData(8 + k - 1) = static_cast<std::int16_t>(100 + 500 * k);
  const auto lines = Split(BuildClipboardText(ctx), '\r');
  const auto first = Split(lines[0], ',');
  EXPECT_EQ(first[0], " .09765");
  EXPECT_EQ(first[1], " .5");
  EXPECT_EQ(first[8], " 4");
}

}  // namespace
}  // namespace qor8
