#include "common/fft.h"

#include <cmath>
#include <utility>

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

void Butterflies(float* data, int n, int direction) {
  int mmax = 2;
  while (n > mmax) {
    const int istep = 2 * mmax;
    const double theta = kTwoPi / (mmax * direction);
    double wtemp = std::sin(0.5 * theta);
    const double wpr = -2.0 * wtemp * wtemp;
    const double wpi = std::sin(theta);
    double wr = 1.0;
    double wi = 0.0;
    for (int m = 1; m < mmax; m += 2) {
      for (int i = m; i <= n; i += istep) {
        const int j = i + mmax;
        const double tempr = wr * data[j] - wi * data[j + 1];
        const double tempi = wr * data[j + 1] + wi * data[j];
        data[j] = static_cast<float>(data[i] - tempr);
        data[j + 1] = static_cast<float>(data[i + 1] - tempi);
        data[i] = static_cast<float>(data[i] + tempr);
        data[i + 1] = static_cast<float>(data[i + 1] + tempi);
      }
      wtemp = wr;
      wr = wr * wpr - wi * wpi + wr;
      wi = wi * wpr + wtemp * wpi + wi;
    }
    mmax = istep;
  }
}

void Pack(std::span<const float> re, std::span<const float> im, int nn, float* work) {
  for (int i = 1; i <= nn; ++i) {
    work[2 * i - 1] = re[i];
    work[2 * i] = im[i];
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
  Pack(re, im, nn, work.data());
  ComputeComplexFFT(work, nn, +1);
  for (int i = 1; i <= nn; ++i) {
    re[i] = work[2 * i - 1];
    im[i] = work[2 * i];
  }
}

void InverseFFT(std::span<float> re, std::span<float> im, int nn, std::span<float> work) {
  CheckSeparate(re, im, nn, work);
  Pack(re, im, nn, work.data());
  ComputeComplexFFT(work, nn, -1);
  const auto count = static_cast<float>(nn);
  for (int i = 1; i <= nn; ++i) {
    re[i] = work[2 * i - 1] / count;
    im[i] = work[2 * i] / count;
  }
}

}  // namespace qor8
