#include "common/fft.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "common/run_time_error.h"

namespace qor8 {

namespace {

// 2 pi as the transform has always used it.
constexpr double kTwoPi = 6.28318530717959;

// nn points, interleaved and 1-based, need indexes 0 to 2nn; 2nn is a 16-bit index.
void CheckPoints(int nn, std::size_t size) {
  if (nn > 16383) Raise(kErrOverflow);
  if (nn < 1 || (nn & (nn - 1)) != 0) Raise(kErrInvalidCall);
  if (size < static_cast<std::size_t>(2 * nn + 1)) Raise(kErrSubscript);
}

// re and im hold points at 1 to nn.
void CheckSeparate(std::span<float> re, std::span<float> im, int nn, std::span<float> work) {
  CheckPoints(nn, work.size());
  const auto need = static_cast<std::size_t>(nn) + 1;
  if (re.size() < need || im.size() < need) Raise(kErrSubscript);
}

void BitReverse(float* data, int n) {
  int j = 1;
  for (int i = 1; i < n; i += 2) {
    if (j > i) {
      std::swap(data[j], data[i]);
      std::swap(data[j + 1], data[i + 1]);
    }
    int m = n / 2;
    while (m >= 2 && j > m) {
      j -= m;
      m /= 2;
    }
    j += m;
  }
}

// The twiddle factors of every stage, made once by the same recurrence the transform has
// always stepped through, so a transform gives the very same bits as stepping it on the fly.
// Stage s (mmax = 2 << s) holds mmax / 2 factors from `start[s]`, for the forward direction;
// the backward one negates the sines, as stepping with a negated angle does exactly.
// The paired tables hold each factor twice, laid out as the real and imaginary parts it
// multiplies: (cos, cos) and (-sin, sin) at 2 start[s] + 2t.
struct TwiddleTable {
  static constexpr int kStages = 13;  // mmax from 2 to 8192: transforms up to 8192 points
  std::vector<double> cosine, sine;
  std::vector<double> pairedCosine, pairedSine;
  std::array<int, kStages> start{};

  TwiddleTable() {
    for (int s = 0, mmax = 2; s < kStages; ++s, mmax *= 2) {
      start[static_cast<std::size_t>(s)] = static_cast<int>(cosine.size());
      const double theta = kTwoPi / mmax;
      const double wtemp = std::sin(0.5 * theta);
      const double wpr = -2.0 * wtemp * wtemp;
      const double wpi = std::sin(theta);
      double wr = 1.0;
      double wi = 0.0;
      for (int m = 1; m < mmax; m += 2) {
        cosine.push_back(wr);
        sine.push_back(wi);
        const double previous = wr;
        wr = wr * wpr - wi * wpi + wr;
        wi = wi * wpr + previous * wpi + wi;
      }
    }
    for (std::size_t t = 0; t < cosine.size(); ++t) {
      pairedCosine.insert(pairedCosine.end(), {cosine[t], cosine[t]});
      pairedSine.insert(pairedSine.end(), {-sine[t], sine[t]});
    }
  }
};

const TwiddleTable& Twiddles() {
  static const TwiddleTable table;
  return table;
}

// One butterfly on the points at lower and upper (real, imaginary) with the factor wr + i wi,
// products and sums in double. The vector form does the very same operations on both parts
// at once: wr ur - wi ui as wr ur + (-wi) ui, which rounds alike.
inline void Butterfly(float* lower, float* upper, double wr, double wi) {
#if defined(__SSE2__)
  const __m128d u = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(upper))));
  const __m128d l = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(lower))));
  const __m128d temp = _mm_add_pd(_mm_mul_pd(_mm_set1_pd(wr), u),
                                  _mm_mul_pd(_mm_set_pd(wi, -wi), _mm_shuffle_pd(u, u, 1)));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(upper), _mm_castps_si128(_mm_cvtpd_ps(_mm_sub_pd(l, temp))));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(lower), _mm_castps_si128(_mm_cvtpd_ps(_mm_add_pd(l, temp))));
#else
  const double tempr = wr * upper[0] - wi * upper[1];
  const double tempi = wr * upper[1] + wi * upper[0];
  upper[0] = static_cast<float>(lower[0] - tempr);
  upper[1] = static_cast<float>(lower[1] - tempi);
  lower[0] = static_cast<float>(lower[0] + tempr);
  lower[1] = static_cast<float>(lower[1] + tempi);
#endif
}

#if defined(__x86_64__)
// The stages from mmax = 4 on, two butterflies per vector operation: the very operations of
// Butterfly() on four doubles at once (no fused multiply-add, which would round differently).
__attribute__((target("avx"))) void PairedButterflies(float* data, int n, int direction) {
  const TwiddleTable& table = Twiddles();
  const __m256d sign = _mm256_set1_pd(direction);
  for (int s = 1, mmax = 4; n > mmax; ++s, mmax *= 2) {
    const int istep = 2 * mmax;
    const std::size_t first = 2 * static_cast<std::size_t>(table.start[static_cast<std::size_t>(s)]);
    const double* cosine = table.pairedCosine.data() + first;
    const double* sine = table.pairedSine.data() + first;
    for (int block = 1; block <= n; block += istep) {
      float* lower = data + block;
      float* upper = lower + mmax;
      for (int k = 0; k < mmax; k += 4) {
        const __m256d u = _mm256_cvtps_pd(_mm_loadu_ps(upper + k));
        const __m256d l = _mm256_cvtps_pd(_mm_loadu_ps(lower + k));
        const __m256d wi = _mm256_mul_pd(_mm256_loadu_pd(sine + k), sign);
        const __m256d temp = _mm256_add_pd(_mm256_mul_pd(_mm256_loadu_pd(cosine + k), u),
                                           _mm256_mul_pd(wi, _mm256_permute_pd(u, 0b0101)));
        _mm_storeu_ps(upper + k, _mm256_cvtpd_ps(_mm256_sub_pd(l, temp)));
        _mm_storeu_ps(lower + k, _mm256_cvtpd_ps(_mm256_add_pd(l, temp)));
      }
    }
  }
}

bool HaveAvx() {
  static const bool have = __builtin_cpu_supports("avx");
  return have;
}
#endif

void Butterflies(float* data, int n, int direction) {
  const TwiddleTable& table = Twiddles();
  const double sign = direction;
#if defined(__x86_64__)
  if (HaveAvx()) {
    // The first stage, one butterfly a block, as below.
    for (int block = 1; block <= n && n > 2; block += 4) {
      Butterfly(data + block, data + block + 2, table.cosine[0], sign * table.sine[0]);
    }
    PairedButterflies(data, n, direction);
    return;
  }
#endif
  for (int s = 0, mmax = 2; n > mmax; ++s, mmax *= 2) {
    const int istep = 2 * mmax;
    const double* cosine = table.cosine.data() + table.start[static_cast<std::size_t>(s)];
    const double* sine = table.sine.data() + table.start[static_cast<std::size_t>(s)];
    // Block by block, each block's butterflies in order: the same butterflies as stepping the
    // factor in the outer loop, each done once per stage, so the order changes no result.
    for (int block = 1; block <= n; block += istep) {
      float* lower = data + block;
      float* upper = lower + mmax;
      for (int t = 0; t < mmax / 2; ++t) Butterfly(lower + 2 * t, upper + 2 * t, cosine[t], sign * sine[t]);
    }
  }
}

// The bits of an 8-bit number in reverse order.
constexpr std::array<std::uint8_t, 256> kReversedBytes = [] {
  std::array<std::uint8_t, 256> table{};
  for (int b = 0; b < 256; ++b) {
    int r = 0;
    for (int bit = 0; bit < 8; ++bit) r |= ((b >> bit) & 1) << (7 - bit);
    table[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(r);
  }
  return table;
}();

// Packs points 1 to nn of (re, im) into work already in bit-reversed order: point p of the
// transform array takes the point whose number has p's bits reversed, just where BitReverse
// would move it, so the transform that follows sees the very same values.
void PackReversed(std::span<const float> re, std::span<const float> im, int nn, float* work) {
  const int bits = std::countr_zero(static_cast<unsigned>(nn));
  for (int p = 0; p < nn; ++p) {
    const auto u = static_cast<unsigned>(p);
    const unsigned reversed16 = (static_cast<unsigned>(kReversedBytes[u & 0xFF]) << 8) | kReversedBytes[(u >> 8) & 0xFF];
    const auto source = static_cast<std::size_t>(bits == 0 ? 0 : reversed16 >> (16 - bits)) + 1;
    work[2 * p + 1] = re[source];
    work[2 * p + 2] = im[source];
  }
}

}  // namespace

void ComputeComplexFFT(std::span<float> data, int nn, int direction) {
  if (direction != 1 && direction != -1) Raise(kErrInvalidCall);
  CheckPoints(nn, data.size());
  const int n = 2 * nn;
  BitReverse(data.data(), n);
  Butterflies(data.data(), n, direction);
}

void ForwardFFT(std::span<float> re, std::span<float> im, int nn, std::span<float> work) {
  CheckSeparate(re, im, nn, work);
  PackReversed(re, im, nn, work.data());
  Butterflies(work.data(), 2 * nn, +1);
  for (int i = 1; i <= nn; ++i) {
    re[i] = work[2 * i - 1];
    im[i] = work[2 * i];
  }
}

void InverseFFT(std::span<float> re, std::span<float> im, int nn, std::span<float> work) {
  CheckSeparate(re, im, nn, work);
  PackReversed(re, im, nn, work.data());
  Butterflies(work.data(), 2 * nn, -1);
  const auto count = static_cast<float>(nn);
  for (int i = 1; i <= nn; ++i) {
    re[i] = work[2 * i - 1] / count;
    im[i] = work[2 * i] / count;
  }
}

}  // namespace qor8
