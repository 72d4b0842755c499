/*
 * Checks the transform against closed-form spectra, a direct double-precision sum and a
 * bit-for-bit reference, then covers round trips, a fixed-size work array and refused calls. The
 * wrapper tests mostly load points into `Buffers`, transform them in place, compare them and end
 * with `ExpectGuardsIntact`. `SteppedTransform` works on the packed array, so the bitwise tests
 * give it a copy of the same random input. Every generator has a fixed seed, which makes a failure
 * repeatable.
 */
#include "common/fft.h"

#include <gtest/gtest.h>

#include <cstring>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "common/bounded_array.h"
#include "common/run_time_error.h"
#include "common/testing/case_names.h"

namespace qor8 {
namespace {

using testing::PrintTo;  // cases print as their names

constexpr float kSentinel = -12345.0f;
// Slack behind each span, so a small overrun changes a sentinel inside the vector's own storage,
// where the test can see it.
constexpr int kGuard = 4;

// re, im (points at 1..nn) and the work array (1..2nn), each followed by sentinels that
// lie outside the spans handed to the transform.
struct Buffers {
  // With nn = 8, re and im get 13 elements (span 0 to 8, then 4 guards) and work gets 21 (span 0
  // to 16, then 4 guards).
  explicit Buffers(int nn)
      : nn(nn),
        re(static_cast<std::size_t>(nn + 1 + kGuard), kSentinel),
        im(static_cast<std::size_t>(nn + 1 + kGuard), kSentinel),
        work(static_cast<std::size_t>(2 * nn + 1 + kGuard), kSentinel) {
    // The work array keeps its sentinels even inside the span, so a transform that used work
    // before filling it would give visibly wrong points.
    for (int i = 1; i <= nn; ++i) re[i] = im[i] = 0.0f;
  }
  std::span<float> Re() { return {re.data(), static_cast<std::size_t>(nn + 1)}; }
  std::span<float> Im() { return {im.data(), static_cast<std::size_t>(nn + 1)}; }
  std::span<float> Work() { return {work.data(), static_cast<std::size_t>(2 * nn + 1)}; }
  void Forward() { ForwardFFT(Re(), Im(), nn, Work()); }
  void Inverse() { InverseFFT(Re(), Im(), nn, Work()); }
  // Index 0 of every array and everything past the spans is untouched.
  void ExpectGuardsIntact() const {
    EXPECT_EQ(re[0], kSentinel);
    EXPECT_EQ(im[0], kSentinel);
    EXPECT_EQ(work[0], kSentinel);
    for (int g = 0; g < kGuard; ++g) {
      EXPECT_EQ(re[nn + 1 + g], kSentinel) << "re overrun";
      EXPECT_EQ(im[nn + 1 + g], kSentinel) << "im overrun";
      EXPECT_EQ(work[2 * nn + 1 + g], kSentinel) << "work overrun";
    }
  }
  int nn;
  std::vector<float> re, im, work;
};

// Closed-form signals with the exact bins the forward transform must give.
struct BinCase {
  const char* name;
  int nn;
  // Plain function pointers: the lambdas in the table can capture nothing and reach `kPi` only
  // because it has namespace scope. Both take 0-based indexes.
  std::complex<double> (*signal)(int n, int nn);
  std::complex<double> (*bin)(int k, int nn);
};

const double kPi = std::acos(-1.0);

// Bins are unscaled sums: 16 points of 0.25 give 4 in bin 0, and a cosine over 64 points splits
// into 32 at bin 3 and 32 at bin 61. The complex exponential has a negative exponent, which the
// positive one of the forward transform cancels at bin 1.
const BinCase kBinCases[] = {
    {"ImpulseAtZeroIsFlat", 8, [](int n, int) { return std::complex<double>(n == 0 ? 1 : 0); },
     [](int, int) { return std::complex<double>(1.0); }},
    {"DcGoesToBinZero", 16, [](int, int) { return std::complex<double>(0.25); },
     [](int k, int nn) { return std::complex<double>(k == 0 ? 0.25 * nn : 0.0); }},
    {"NyquistGoesToMiddleBin", 32,
     [](int n, int) { return std::complex<double>(n % 2 == 0 ? 1.0 : -1.0); },
     [](int k, int nn) { return std::complex<double>(k == nn / 2 ? nn : 0.0); }},
    {"CosineAtBinThree", 64,
     [](int n, int nn) { return std::complex<double>(std::cos(2 * kPi * 3 * n / nn)); },
     [](int k, int nn) { return std::complex<double>(k == 3 || k == nn - 3 ? nn / 2.0 : 0.0); }},
    // With the positive exponent a sine lands at +i nn/2 on its own bin.
    {"SineAtBinFiveHasPositiveImaginaryPart", 128,
     [](int n, int nn) { return std::complex<double>(std::sin(2 * kPi * 5 * n / nn)); },
     [](int k, int nn) {
       // sin(a) = (exp(ia) - exp(-ia)) / 2i, and bin 5 picks out the exp(-ia) part, whose factor
       // is -1/(2i) = i/2. Over 128 points that is +64i at bin 5 and -64i at bin 123.
       return std::complex<double>(0.0, k == 5 ? nn / 2.0 : (k == nn - 5 ? -nn / 2.0 : 0.0));
     }},
    {"ComplexExponentialAtBinOne", 16,
     [](int n, int nn) { return std::polar(1.0, -2 * kPi * n / nn); },
     [](int k, int nn) { return std::complex<double>(k == 1 ? nn : 0.0); }},
    {"SinglePointIsUnchanged", 1, [](int, int) { return std::complex<double>(2.5, -1.5); },
     [](int, int) { return std::complex<double>(2.5, -1.5); }},
};

class FftBins : public ::testing::TestWithParam<BinCase> {};

TEST_P(FftBins, ForwardGivesExactBins) {
  const BinCase& c = GetParam();
  Buffers b(c.nn);
  for (int n = 0; n < c.nn; ++n) {
    b.re[n + 1] = static_cast<float>(c.signal(n, c.nn).real());
    b.im[n + 1] = static_cast<float>(c.signal(n, c.nn).imag());
  }
  b.Forward();
  // Absolute and growing with the length, because rounding error grows with the size of the bins:
  // 0.00128 for 128 points, whose peak is 64.
  const double tol = 1e-5 * c.nn;
  for (int k = 0; k < c.nn; ++k) {
    EXPECT_NEAR(b.re[k + 1], c.bin(k, c.nn).real(), tol) << "re of point " << k;
    EXPECT_NEAR(b.im[k + 1], c.bin(k, c.nn).imag(), tol) << "im of point " << k;
  }
  b.ExpectGuardsIntact();
}

INSTANTIATE_TEST_SUITE_P(Signals, FftBins, ::testing::ValuesIn(kBinCases),
                         testing::CaseName());

// Index 2 is point 1, so X(k) = exp(2 pi i k / 8), a turn of 45 degrees per bin: bin 2 is +i. The
// opposite exponent would flip the sign of im.
TEST(Fft, UnitAtPointOneGivesTheRotatingPhasorOfTheTable) {
  Buffers b(8);
  b.re[2] = 1.0f;
  b.Forward();
  const double h = 0.7071;
  const double re[8] = {1, h, 0, -h, -1, -h, 0, h};
  const double im[8] = {0, h, 1, h, 0, -h, -1, -h};
  for (int k = 0; k < 8; ++k) {
    EXPECT_NEAR(b.re[k + 1], re[k], 1e-4) << k;
    EXPECT_NEAR(b.im[k + 1], im[k], 1e-4) << k;
  }
  b.ExpectGuardsIntact();
}

// Against a plain double-precision sum with the positive exponent, on random data.
TEST(Fft, ForwardMatchesDirectSum) {
  const int nn = 256;
  Buffers b(nn);
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  std::vector<std::complex<double>> x(nn);
  for (int n = 0; n < nn; ++n) {
    b.re[n + 1] = u(gen);
    b.im[n + 1] = u(gen);
    x[n] = {b.re[n + 1], b.im[n + 1]};
  }
  b.Forward();
  for (int k = 0; k < nn; ++k) {
    std::complex<double> sum;
    for (int n = 0; n < nn; ++n) sum += x[n] * std::polar(1.0, 2 * kPi * n * k / nn);
    EXPECT_NEAR(b.re[k + 1], sum.real(), 1e-4) << k;
    EXPECT_NEAR(b.im[k + 1], sum.imag(), 1e-4) << k;
  }
}

// The transform with its twiddle factors stepped by the recurrence inside the loops, in the
// order it has always run: the reference for the tabled factors.
void SteppedTransform(std::vector<float>& data, int nn, int direction) {
  const int n = 2 * nn;
  int bits = 0;
  while ((1 << bits) < nn) ++bits;
  for (int point = 0; point < nn; ++point) {
    int reversed = 0;
    for (int b = 0; b < bits; ++b) reversed |= ((point >> b) & 1) << (bits - 1 - b);
    // Swapping only when the partner is higher exchanges each pair once; otherwise the second
    // visit would undo the first. With 8 points, 1 (001) and 4 (100) swap and 2 (010) stays.
    if (reversed > point) {
      std::swap(data[2 * point + 1], data[2 * reversed + 1]);
      std::swap(data[2 * point + 2], data[2 * reversed + 2]);
    }
  }
  // mmax is the distance in floats between the two halves being joined. For 8 points (n = 16) the
  // passes use 2, 4 and 8; a single point (n = 2) needs no pass.
  for (int mmax = 2; n > mmax; mmax *= 2) {
    const int istep = 2 * mmax;
    const double theta = 6.28318530717959 / (mmax * direction);
    double wtemp = std::sin(0.5 * theta);
    // Equals cos(theta) - 1, in a form that loses no digits to cancellation when theta is small.
    const double wpr = -2.0 * wtemp * wtemp;
    const double wpi = std::sin(theta);
    double wr = 1.0, wi = 0.0;
    // One factor w serves every block at the same offset m, so the blocks form the inner loop and
    // w is stepped once per offset.
    for (int m = 1; m < mmax; m += 2) {
      for (int i = m; i <= n; i += istep) {
        const int j = i + mmax;
        const double tempr = wr * data[j] - wi * data[j + 1];
        const double tempi = wr * data[j + 1] + wi * data[j];
        // Element j is written first because element i still has to supply its old value to both
        // results.
        data[j] = static_cast<float>(data[i] - tempr);
        data[j + 1] = static_cast<float>(data[i + 1] - tempi);
        data[i] = static_cast<float>(data[i] + tempr);
        data[i + 1] = static_cast<float>(data[i + 1] + tempi);
      }
      // The old wr is still needed for wi. The order of the terms fixes the last bits of the
      // factors, so rearranging them could break the bitwise comparisons.
      wtemp = wr;
      wr = wr * wpr - wi * wpi + wr;
      wi = wi * wpr + wtemp * wpi + wi;
    }
  }
}

TEST(Fft, TabledFactorsGiveTheBitsOfTheSteppedOnes) {
  std::mt19937 gen(5);
  std::uniform_real_distribution<float> u(-1e5f, 1e5f);
  for (int nn = 1; nn <= 8192; nn *= 2) {
    for (int direction : {1, -1}) {
      std::vector<float> data(static_cast<std::size_t>(2 * nn + 1));
      for (float& v : data) v = u(gen);
      std::vector<float> reference = data;
      qor8::ComputeComplexFFT(data, nn, direction);
      SteppedTransform(reference, nn, direction);
      // Comparing memory is stricter than ==: it tells -0 from +0. It also covers index 0, which
      // holds a random value and must come through unchanged.
      ASSERT_EQ(std::memcmp(data.data(), reference.data(), data.size() * sizeof(float)), 0)
          << nn << " points, direction " << direction;
    }
  }
}

// The wrappers pack their points straight into bit-reversed order: the very bits of the
// stepped transform of the packed points, the backward one then divided by the point count.
TEST(Fft, WrappersGiveTheBitsOfTheSteppedTransform) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> u(-1e5f, 1e5f);
  for (int nn = 1; nn <= 8192; nn *= 2) {
    for (int direction : {1, -1}) {
      Buffers b(nn);
      std::vector<float> reference(static_cast<std::size_t>(2 * nn + 1));
      for (int i = 1; i <= nn; ++i) {
        reference[2 * i - 1] = b.re[i] = u(gen);
        reference[2 * i] = b.im[i] = u(gen);
      }
      direction == 1 ? b.Forward() : b.Inverse();
      SteppedTransform(reference, nn, direction);
      const float divisor = direction == 1 ? 1.0f : static_cast<float>(nn);
      for (int i = 1; i <= nn; ++i) {
        const float re = reference[2 * i - 1] / divisor;  // exact when the divisor is 1
        const float im = reference[2 * i] / divisor;
        ASSERT_EQ(std::memcmp(&b.re[i], &re, sizeof re), 0) << nn << " points, direction " << direction << ", point " << i;
        ASSERT_EQ(std::memcmp(&b.im[i], &im, sizeof im), 0) << nn << " points, direction " << direction << ", point " << i;
      }
      b.ExpectGuardsIntact();
    }
  }
}

TEST(Fft, InverseUndoesForwardAtEveryTransformLength) {
  std::mt19937 gen(11);
  std::uniform_real_distribution<float> u(-30000.0f, 30000.0f);
  for (int nn : {2, 512, 1024, 2048, 4096}) {
    Buffers b(nn);
    std::vector<float> re(nn + 1), im(nn + 1);
    for (int i = 1; i <= nn; ++i) {
      b.re[i] = re[i] = u(gen);
      b.im[i] = im[i] = u(gen);
    }
    b.Forward();
    b.Inverse();
    for (int i = 1; i <= nn; ++i) {
      // Floats near 30000 are about 0.002 apart, so this allows roughly 25 steps of rounding over
      // the two transforms.
      ASSERT_NEAR(b.re[i], re[i], 0.05) << "nn " << nn << " point " << i;
      ASSERT_NEAR(b.im[i], im[i], 0.05) << "nn " << nn << " point " << i;
    }
    b.ExpectGuardsIntact();
  }
}

TEST(Fft, BackwardOfForwardIsScaledByPointCountWithoutWrappers) {
  const int nn = 16;
  std::vector<float> data(2 * nn + 1 + kGuard, kSentinel);
  for (int i = 1; i <= 2 * nn; ++i) data[i] = static_cast<float>(i % 5) - 2.0f;
  const std::vector<float> original = data;
  std::span<float> span(data.data(), 2 * nn + 1);
  ComputeComplexFFT(span, nn, +1);
  ComputeComplexFFT(span, nn, -1);
  for (int i = 1; i <= 2 * nn; ++i) EXPECT_NEAR(data[i], nn * original[i], 1e-4) << i;
  EXPECT_EQ(data[0], kSentinel);
  for (int g = 0; g < kGuard; ++g) EXPECT_EQ(data[2 * nn + 1 + g], kSentinel);
}

// The shock display's layout: 1024 points through a fixed 2049-value work array.
TEST(Fft, RunsThroughAFixedThousandTwentyFourPointWorkArray) {
  BoundedArray<float, 0, 2048> work;
  BoundedArray<float, 0, 1024> re, im;
  re(1) = 3.0f;
  ForwardFFT(SpanFromZero(re), SpanFromZero(im), 1024, SpanFromZero(work));
  // An impulse of 3 at point 0 gives 3 + 0i in every bin, provided the elements not set above
  // start at zero.
  EXPECT_FLOAT_EQ(re(1), 3.0f);
  EXPECT_FLOAT_EQ(re(1024), 3.0f);
  EXPECT_FLOAT_EQ(im(513), 0.0f);
  EXPECT_THROW(ForwardFFT(SpanFromZero(re), SpanFromZero(im), 2048, SpanFromZero(work)),
               RunTimeError);
}

int ErrorOf(void (*call)()) {
  try {
    call();
  } catch (const RunTimeError& e) {
    return e.number();
  }
  return 0;
}

TEST(Fft, BadCallsRaiseBeforeWritingAnything) {
  // These three arrays have the full length for their nn, so only the argument under test can
  // cause the error: a count of 3, a direction of 0, then 2 * 16384 = 32768, one above the 16-bit
  // limit.
  EXPECT_EQ(ErrorOf([] {
              std::vector<float> d(7, 1.0f);
              ComputeComplexFFT(d, 3, 1);
            }),
            kErrInvalidCall);
  EXPECT_EQ(ErrorOf([] {
              std::vector<float> d(9, 1.0f);
              ComputeComplexFFT(d, 4, 0);
            }),
            kErrInvalidCall);
  EXPECT_EQ(ErrorOf([] {
              std::vector<float> d(2 * 16384 + 1, 1.0f);
              ComputeComplexFFT(d, 16384, 1);
            }),
            kErrOverflow);
  std::vector<float> re(9, 1.0f), im(9, 1.0f), work(16, 1.0f);  // work needs 17
  try {
    ForwardFFT(re, im, 8, work);
    ADD_FAILURE() << "no error";
  } catch (const RunTimeError& e) {
    EXPECT_EQ(e.number(), kErrSubscript);
  }
  for (float v : work) EXPECT_EQ(v, 1.0f);
  std::vector<float> shortRe(8, 1.0f), work17(17, 1.0f);
  EXPECT_THROW(InverseFFT(shortRe, im, 8, work17), RunTimeError);
}

}  // namespace
}  // namespace qor8
