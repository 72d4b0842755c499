#include "sine/report/plot_frame.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/testing/case_names.h"

namespace qor8 {
namespace {

constexpr std::int16_t kW = 10000, kH = 8000;

struct FrequencyCase {
  const char* name;
  float zoomStep;
  float xScale;
  std::size_t lines;
  double lastFraction;  // x of the last line / W
};
using testing::PrintTo;

class PrintedFrequencyLinesTest : public ::testing::TestWithParam<FrequencyCase> {};

TEST_P(PrintedFrequencyLinesTest, DrawsTheDecadesOfTheZoomStepInsideThePlotArea) {
  const FrequencyCase& c = GetParam();
  const std::vector<double> xs = PrintedFrequencyLines(kW, c.xScale, c.zoomStep);
  ASSERT_EQ(xs.size(), c.lines);
  if (xs.empty()) return;
  EXPECT_DOUBLE_EQ(xs.front(), 1500);  // 1 Hz on the rounded left edge
  EXPECT_NEAR(xs.back() / kW, c.lastFraction, 0.0001);
  EXPECT_LE(*std::max_element(xs.begin(), xs.end()), 0.9 * kW);
}

INSTANTIATE_TEST_SUITE_P(
    ZoomSteps, PrintedFrequencyLinesTest,
    ::testing::Values(FrequencyCase{"Step3", 3, 0.1086f, 36, 0.8916}, FrequencyCase{"Step2", 2, 0.145f, 27, 0.8898},
                      FrequencyCase{"Step1", 1, 0.217f, 18, 0.8823},
                      // Steps from a file: the screen takes the narrowest scale, the grid stops
                      // at the plot's right edge (100 Hz still fits) and a huge step never hangs.
                      FrequencyCase{"StepSevenFromFile", 7, 0.217f, 19, 0.8995},
                      FrequencyCase{"HugeStepFromFile", 1e9f, 0.217f, 19, 0.8995},
                      FrequencyCase{"FractionalStep", 2.4f, 0.217f, 19, 0.8995},
                      FrequencyCase{"NegativeStep", -1, 0.217f, 0, 0},
                      FrequencyCase{"HugeNegativeStep", -1e9f, 0.217f, 0, 0}),
    testing::CaseName());

TEST(PrintedLevelLinesTest, TenLinesADecadeUpToTheTopLineOfTheZoomStep) {
  struct {
    float yScale;
    int decades;
    double topFraction;
  } const cases[] = {{0.1315f, 3, 0.1550}, {0.189f, 2, 0.1778}, {0.333f, 1, 0.2399}};
  for (const auto& c : cases) {
    const std::vector<double> ys = PrintedLevelLines(kH, c.yScale, c.decades);
    ASSERT_EQ(ys.size(), static_cast<std::size_t>(10 * c.decades));
    EXPECT_DOUBLE_EQ(ys.front(), 0.7 * kH);  // grid value 1 on the bottom edge
    EXPECT_NEAR(ys.back() / kH, c.topFraction, 0.0001);
  }
}

}  // namespace
}  // namespace qor8
