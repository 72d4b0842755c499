// The real transform against the plain sum, and its inverse.

#include "common/real_fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace qor8 {
namespace {

// The fixed seed gives the same samples on each run, so a failure can be repeated.
std::vector<double> Noise(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> dist(-1.0, 1.0);
  std::vector<double> x(static_cast<std::size_t>(n));
  for (double& v : x) v = dist(gen);
  return x;
}

// One object built for 256 steps through the sizes, so each SetSize call rebuilds the tables, and
// the smaller sizes run in vectors longer than they need.
TEST(RealFftTest, MatchesThePlainSumAtEverySize) {
  RealFft fft(256);
  for (int size : {4, 8, 16, 64, 256}) {
    ASSERT_TRUE(fft.SetSize(size));
    const std::vector<double> x = Noise(size, static_cast<unsigned>(size));
    std::vector<ComplexBin> bins(static_cast<std::size_t>(size / 2 + 1));
    fft.Forward(x.data(), bins.data());
    // The range includes bins 0 and size / 2, which Forward forms from the same packed point.
    for (int k = 0; k <= size / 2; ++k) {
      double re = 0, im = 0;
      for (int n = 0; n < size; ++n) {
        const double angle = -2.0 * std::numbers::pi * n * k / size;
        re += x[n] * std::cos(angle);
        im += x[n] * std::sin(angle);
      }
      ASSERT_NEAR(bins[k].re, re, 1e-12) << "size " << size << " bin " << k;
      ASSERT_NEAR(bins[k].im, im, 1e-12) << "size " << size << " bin " << k;
    }
  }
}

// Ending at 8192 after 32 checks that the tables are rebuilt correctly on returning to the largest
// size.
TEST(RealFftTest, InverseRestoresTheSamples) {
  RealFft fft(8192);
  for (int size : {4, 32, 8192}) {
    ASSERT_TRUE(fft.SetSize(size));
    const std::vector<double> x = Noise(size, 7);
    std::vector<ComplexBin> bins(static_cast<std::size_t>(size / 2 + 1));
    std::vector<double> back(static_cast<std::size_t>(size));
    fft.Forward(x.data(), bins.data());
    fft.Inverse(bins.data(), back.data());
    for (int n = 0; n < size; ++n) ASSERT_NEAR(back[n], x[n], 1e-14) << "size " << size << " sample " << n;
  }
}

// 0 and 12 are no powers of two, 2 is below the minimum and 128 exceeds the space made; the
// refusals must leave the size at 64.
TEST(RealFftTest, RefusesSizesItHasNoRoomFor) {
  RealFft fft(64);
  for (int size : {0, 2, 12, 128}) EXPECT_FALSE(fft.SetSize(size)) << size;
  EXPECT_EQ(fft.Size(), 64);
}

}  // namespace
}  // namespace qor8
