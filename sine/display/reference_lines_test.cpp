/*
 * Checks the drawn profile by recording the calls made on a surface and comparing the parsed
 * strokes and points with expected counts and positions. Draw clears the record and has SineScreen
 * draw the reference lines; Parse then turns one kind of call into numbers and a colour.
 * Parameters, view marks and profile rows must be changed before Draw, which works from the values
 * it finds. The last test calls ProfileStepAt directly.
 */
#include "sine/display/reference_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "common/testing/recording_surface.h"
#include "sine/display/plot_geometry.h"
#include "sine/display/sine_screen.h"
#include "sine/engine/sine_settings.h"
#include "sine/engine/testing/sine_test_support.h"

namespace qor8 {
namespace {

constexpr double kW = 6135, kH = 4455;

struct Call {
  std::string kind;
  std::vector<double> at;
  std::string color;
};

// Parses "LINE x1 y1 x2 y2 #RRGGBB" and "POINT x y #RRGGBB".
std::vector<Call> Parse(const std::vector<std::string>& calls, const std::string& kind) {
  std::vector<Call> out;
  for (const auto& text : calls) {
    std::istringstream in(text);
    Call c;
    in >> c.kind;
    // Other kinds are skipped before their arguments are converted, because std::stod throws on
    // text that is not a number.
    if (c.kind != kind) continue;
    std::string word;
    while (in >> word) {
      if (word[0] == '#') c.color = word;
      else c.at.push_back(std::stod(word));
    }
    out.push_back(c);
  }
  return out;
}

int CountColor(const std::vector<Call>& calls, const std::string& color) {
  int n = 0;
  for (const auto& c : calls) n += c.color == color;
  return n;
}

class ReferenceLinesTest : public testing::SineEngineTest {
 protected:
  ReferenceLinesTest() { SetDefaultParameters(ctx); }

  void Draw() {
    // Without this, a test that draws twice or draws the grid first would count the earlier calls
    // as well.
    plot.ForgetCalls();
    screen.DrawReferenceLines();
  }
  // Steps from the lower limit at 2.1 % apart, the last one past the upper limit, at most 400.
  int ExpectedSteps() const {
    int n = 0;
    // Counts as the drawing loop does, testing the next frequency: limits of 5 and 5.2 Hz give 5
    // and 5.105 and stop before 5.212, so two steps.
    for (double f = ctx.Params(kSineLowerLimit); n < kMaxProfileSteps;) {
      ++n;
      f *= 1.021;
      if (f > ctx.Params(kSineUpperLimit)) break;
    }
    return n;
  }

  // Declared before screen, which is constructed from it; members are initialized in the order of
  // declaration.
  RecordingSurface plot{kW, kH};
  SineScreen screen{ctx, plot};
};

TEST_F(ReferenceLinesTest, DefaultProfileRisesFromTheBottomEdgeAndStepsToTheUpperLimit) {
  Draw();
  const auto lines = Parse(plot.Calls(), "LINE");
  const int steps = ExpectedSteps();
  ASSERT_EQ(static_cast<int>(lines.size()), steps);
  EXPECT_EQ(CountColor(lines, "#FFFFFF"), steps);
  const SineMapping m = MappingFor(plot, screen.State(), 3);
  const double x0 = m.X(ctx.Params(kSineLowerLimit));
  EXPECT_NEAR(lines[0].at[0], x0, 0.01);
  EXPECT_NEAR(lines[0].at[1], kH, 0.01);
  EXPECT_NEAR(lines[0].at[2], x0, 0.01);  // a vertical rise to the first level
  // 5 Hz, displacement 500 mils pk-pk: 25 x 500 / 19560 g.
  EXPECT_NEAR(lines[0].at[3], m.Y(25.0 * 500 / 19560), 0.01);
  // Without the abort mark: one white vertex point per step but the last, no yellow.
  const auto points = Parse(plot.Calls(), "POINT");
  EXPECT_EQ(CountColor(points, "#FFFFFF"), steps - 1);
  EXPECT_EQ(CountColor(points, "#FFFF00"), 0);
}

TEST_F(ReferenceLinesTest, AbortPointsLieTheToleranceAboveAndBelowInsideThePicture) {
  view.SetChecked("mnuViewAbort", true);
  ctx.Params(kSineYZoom) = 2;
  screen.DrawPlotGrid();
  Draw();
  const int steps = ExpectedSteps();
  const auto points = Parse(plot.Calls(), "POINT");
  ASSERT_EQ(CountColor(points, "#FFFF00"), 2 * (steps - 1));
  // Each step: low, up, white on the profile.
  const double d = kH * ctx.state.profile.BreakpointAbortDb(1) / 46.0;
  EXPECT_NEAR(points[0].at[1], std::min(points[2].at[1] + d, kH), 0.01);
  EXPECT_NEAR(points[1].at[1], std::max(points[2].at[1] - d, 0.0), 0.01);
  for (const auto& p : points) {
    if (p.color != "#FFFF00") continue;
    EXPECT_GE(p.at[1], 0);
    EXPECT_LE(p.at[1], kH);
  }
}

TEST_F(ReferenceLinesTest, ProfileColourFollowsTheBackground) {
  const int steps = ExpectedSteps();
  ctx.Params(53) = 1;
  Draw();
  auto lines = Parse(plot.Calls(), "LINE");
  EXPECT_EQ(CountColor(lines, "#000000"), steps);
  EXPECT_EQ(CountColor(Parse(plot.Calls(), "POINT"), "#FFFFFF"), steps - 1);
  // Only backgrounds 0 and 1 have a line colour, so 2 yields no strokes.
  ctx.Params(53) = 2;
  Draw();
  EXPECT_TRUE(Parse(plot.Calls(), "LINE").empty());
}

TEST_F(ReferenceLinesTest, StepLimitEndsTheLineNear3993TimesTheLowerLimit) {
  ctx.Params(kSineLowerLimit) = 1;
  ctx.Params(kSineUpperLimit) = 5000;
  Draw();
  const auto lines = Parse(plot.Calls(), "LINE");
  ASSERT_EQ(static_cast<int>(lines.size()), kMaxProfileSteps);
  const SineMapping m = MappingFor(plot, screen.State(), 3);
  // The first stroke lies at factor 1, so the 400th lies at 1.021 to the power 399, about 3993 Hz,
  // and the step limit ends the line before 5000 Hz.
  EXPECT_NEAR(lines.back().at[2], m.X(std::pow(1.021, 399)), 0.5);
}

TEST_F(ReferenceLinesTest, ZeroToleranceIsDrawnAsTheGeneralAbortLevel) {
  view.SetChecked("mnuViewAbort", true);
  for (int row = 0; row <= 100; ++row) ctx.state.profile.BreakpointAbortDb(row) = 0;
  ctx.Params(kSineAbortDb) = 6;
  Draw();
  const auto points = Parse(plot.Calls(), "POINT");
  ASSERT_GE(points.size(), 3u);
  // White vertex minus upper abort point: 4455 x 6 / 66 = 405, positive because y grows downward.
  EXPECT_NEAR(points[2].at[1] - points[1].at[1], kH * 6 / 66.0, 0.01);
}

TEST_F(ReferenceLinesTest, ALevelAtOrBelowZeroPutsTheVertexOnTheBottomEdgeWithoutAbortPoints) {
  view.SetChecked("mnuViewAbort", true);
  ctx.state.profile.BreakpointLevel(1) = 0;  // the first segment, 5 to 20 Hz
  // Keeps the steps inside the first segment, whose level is now 0.
  ctx.Params(kSineUpperLimit) = 10;
  Draw();
  for (const auto& line : Parse(plot.Calls(), "LINE")) EXPECT_EQ(line.at[3], kH);
  EXPECT_EQ(CountColor(Parse(plot.Calls(), "POINT"), "#FFFF00"), 0);
}

TEST_F(ReferenceLinesTest, FrequencyInNoSegmentIsDrawnAtTheTenthOfAG) {
  EXPECT_EQ(ProfileStepAt(ctx, 9000).level, 0.1f);
  EXPECT_TRUE(ProfileStepAt(ctx, 9000).hasLevel);
  // Known kinds run from 1 to 4, so 7 falls back to 0.1 g.
  ctx.state.profile.BreakpointKind(2) = 7;
  EXPECT_EQ(ProfileStepAt(ctx, 30).level, 0.1f);
}

}  // namespace
}  // namespace qor8
