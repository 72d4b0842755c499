/*
 * Builds the clipboard text from a small prepared state and checks it by line number. The text is
 * split at carriage returns, then lines at the start and end of the blocks are compared, so a row
 * added or lost in one block shows up as a shift in the next.
 */
#include "sine/ui/copy_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sine/engine/sine_settings.h"
#include "sine/engine/testing/sine_test_support.h"

namespace qor8 {
namespace {

class SineCopyDataTest : public testing::SineEngineTest {
 protected:
  SineCopyDataTest() { SetDefaultParameters(ctx); }

  // Text after the last carriage return is not returned as a line but fails the test.
  std::vector<std::string> Lines(const std::string& text) const {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
      if (c == '\r') {
        lines.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    EXPECT_TRUE(line.empty()) << "text not ended by a carriage return";
    return lines;
  }
};

TEST_F(SineCopyDataTest, TableOfHistoryProfileAndReadings) {
  ResponseHistory& h = ctx.state.history;
  h.At(1, 1) = 5, h.At(1, 2) = 0.25f, h.At(1, 10) = -2;
  h.At(2, 1) = 7;  // beyond the stored points: copied as zero
  h.StoredPointCount = 2;
  ctx.Params(0) = -1;
  ctx.state.profile.BreakpointComment(0) = "a, b";
  ctx.state.profile.SubTitle2 = "";
  view.SetCaption("lblTestTitle", "Title");
  const std::string text = BuildSineClipboardText(ctx);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  const auto lines = Lines(text);
  // 1024 history lines, 201 settings and profile rows and 13 closing lines make 1238.
  ASSERT_EQ(lines.size(), 1238u);
  EXPECT_EQ(lines[0], " 5, .25, 0, 0, 0, 0, 0, 0, 0,-2");
  EXPECT_EQ(lines[1], " 0, 0, 0, 0, 0, 0, 0, 0, 0, 0");
  EXPECT_EQ(lines[900], "0,0,0,0,0,0,0,0,0,0,");
  EXPECT_EQ(lines[1023], lines[900]);
  // Index 1024 is the first row after the history block, and row 0 of the settings and comments
  // appears there.
  EXPECT_EQ(lines[1024].substr(0, 3), "-1,");            // a negative number has no blank
  EXPECT_EQ(lines[1024].substr(lines[1024].size() - 5), ",a, b");  // the comment as it stands
  // 1024 + 201 = 1225 is the first of the closing lines.
  EXPECT_EQ(lines[1225], ctx.state.profile.ProfileFileName);
  EXPECT_EQ(lines[1226], "Title");
  EXPECT_EQ(lines[1237], "  ");  // an empty SubTitle2 and its two blanks
}

}  // namespace
}  // namespace qor8
