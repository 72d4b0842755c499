/*
 * Checks the array geometry and the window values against numbers worked out by hand. The fixture
 * keeps one state and one settings array per test, and its two helpers write a setting and rebuild
 * at once. `Apply` has to come before `Window`, which works at the length the last `Apply` left.
 */
#include "random/engine/spectral_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace qor8 {
namespace {

struct Lines : ::testing::Test {
  std::unique_ptr<SpectraAndAverages> s = std::make_unique<SpectraAndAverages>();
  ParamsArray params;
  void Apply(float lines) {
    params(68) = lines;
    ApplySpectralLines(*s, params);
  }
  void Window(float window) {
    params(3) = window;
    BuildWindowTable(*s, params);
  }
};

struct GeometryCase {
  float setting;
  int lines, n;
  float spacing;
};

TEST_F(Lines, SettingGivesGeometryAndArraySizes) {
  const GeometryCase cases[] = {
      {0, 200, 256, 2.5f}, {1, 400, 512, 1.25f}, {2, 800, 1024, 0.625f}, {3, 1600, 2048, 0.3125f}};
  for (const GeometryCase& c : cases) {
    Apply(c.setting);
    EXPECT_EQ(s->LineCount, c.lines);
    EXPECT_EQ(s->SpectrumLength, c.n);
    // Exact equality holds because the spacings are binary fractions: 1280 / 512 is 2.5 with no
    // rounding.
    EXPECT_EQ(s->LineSpacing, c.spacing);
    EXPECT_EQ(s->LineSpacing, 1280.0f / (2 * c.n));
    for (const LineArray* a : {&s->ReferenceSpectrum, &s->ControlSpectrum, &s->DriveSpectrum,
                               &s->ErrorSpectrum, &s->BaseReference, &s->AbortTolerance,
                               &s->BaseTolerance, &s->ChannelSpectrumSums(16)}) {
      EXPECT_EQ(a->Lower(), 0);
      EXPECT_EQ(a->Upper(), c.n);
    }
    EXPECT_EQ(s->FftRe.Upper(), 2 * c.n);
    EXPECT_EQ(s->FftIm.Upper(), 2 * c.n);
    EXPECT_EQ(s->WindowTable.Upper(), 2 * c.n);
    EXPECT_EQ(s->ChannelWaveforms(1).Upper(), 2 * c.n);
    EXPECT_EQ(s->FftWork.Upper(), 4 * c.n);
  }
}

TEST_F(Lines, OutOfTableSettingKeepsGeometryButEmptiesArrays) {
  Apply(2);
  s->DriveSpectrum(5) = 3.0f;
  s->ChannelWaveforms(9)(7) = 12;
  Window(1);
  // The values lie above, between and below the table's settings; 1.5 shows that no nearest row is
  // taken.
  for (float bad : {7.0f, 1.5f, -1.0f}) {
    Apply(bad);
    EXPECT_EQ(s->LineCount, 800);
    EXPECT_EQ(s->SpectrumLength, 1024);
    EXPECT_EQ(s->LineSpacing, 0.625f);
    EXPECT_EQ(s->DriveSpectrum.Upper(), 1024);
    EXPECT_EQ(s->DriveSpectrum(5), 0.0f);
    EXPECT_EQ(s->ChannelWaveforms(9)(7), 0);
    // Sample 512 is the Hamming peak at N = 1024, where `Window(1)` had put 1, so the zero shows
    // that the table was created anew.
    EXPECT_EQ(s->WindowTable(512), 0.0f);
  }
}

struct WindowPoint {
  float window;
  int i;
  double value;
};

// N = 512: two periods across the 1024-sample block.
TEST_F(Lines, WindowValuesAtTheirPeaksAndTroughs) {
  // With N = 512 the first cosine is -1 at samples 256 and 768 and 1 at 512 and 1024. Hamming
  // therefore gives 0.54 + 0.46 = 1 at 256 and 0.54 - 0.46 = 0.08 at 512.
  Apply(1);
  const WindowPoint points[] = {
      {2, 256, 1.0}, {2, 768, 1.0}, {2, 512, 0.0}, {2, 1024, 0.0},  // Hanning
      {1, 256, 1.0}, {1, 512, 0.08}, {1, 1024, 0.08},              // Hamming
      {4, 256, 1.0}, {4, 512, 0.0},                                 // Blackman
      {3, 1, 1.0},   {3, 1024, 1.0},                                // Rectangular
  };
  for (const WindowPoint& p : points) {
    Window(p.window);
    EXPECT_NEAR(s->WindowTable(p.i), p.value, 1e-7) << "window " << p.window << " i " << p.i;
    EXPECT_EQ(s->WindowTable(0), 0.0f);
  }
  // Hanning's 0 and 1 are exact in a float, so a tighter bound fits than for 0.08. The shortened 2
  // pi still passes: at sample 1024 the angle is off by about 1e-5, which moves the value by only
  // about 3e-11.
  Window(2);
  EXPECT_NEAR(s->WindowTable(256), 1.0, 1e-10);
  EXPECT_NEAR(s->WindowTable(512), 0.0, 1e-10);
  EXPECT_NEAR(s->WindowTable(768), 1.0, 1e-10);
  EXPECT_NEAR(s->WindowTable(1024), 0.0, 1e-10);
}

// More digits of 2 pi would fail here: at sample 100 they move the Hamming value by about 6e-7,
// some ten float steps.
TEST_F(Lines, WindowUsesTheConstantsAsWritten) {
  Apply(0);
  Window(1);
  const double expected = 0.54 - 0.46 * std::cos(6.28318 * 100 / 256);
  EXPECT_EQ(s->WindowTable(100), static_cast<float>(expected));
  Window(4);
  const double blackman =
      0.42 - 0.5 * std::cos(6.28318 * 77 / 256) + 0.08 * std::cos(12.56636 * 77 / 256);
  EXPECT_EQ(s->WindowTable(77), static_cast<float>(blackman));
}

TEST_F(Lines, UnknownWindowGivesZerosAndWindowAloneKeepsGeometry) {
  Apply(3);
  s->DriveSpectrum(9) = 4.0f;
  for (float bad : {0.0f, 5.0f}) {
    Window(bad);
    // Covers element 0 and all 2N = 4096 samples; zero coefficients cancel both cosines exactly.
    for (int i = 0; i <= 4096; ++i) ASSERT_EQ(s->WindowTable(i), 0.0f) << i;
  }
  EXPECT_EQ(s->SpectrumLength, 2048);
  EXPECT_EQ(s->DriveSpectrum(9), 4.0f);
}

}  // namespace
}  // namespace qor8
