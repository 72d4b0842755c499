/*
 * Transforms real samples by packing them in pairs into half as many complex points, so that one
 * half-length complex transform does most of the work and a further pass separates or rejoins the
 * even and odd samples. SetSize builds the tables that Complex, Forward and Inverse then read.
 * Both directions overwrite the same work_, so one object cannot run two transforms at once.
 */
#include "common/real_fft.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace qor8 {
namespace {

bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

ComplexBin Unit(double turns) {
  const double angle = -2.0 * std::numbers::pi * turns;
  return {std::cos(angle), std::sin(angle)};
}

}  // namespace

// A maxSize that is no power of two, or is below 4, becomes 4. size_ is still 0 when SetSize is
// called here, so its same-size shortcut does not skip building the tables.
RealFft::RealFft(int maxSize)
    : maxSize_(IsPowerOfTwo(maxSize) && maxSize >= 4 ? maxSize : 4),
      twiddle_(static_cast<std::size_t>(maxSize_ / 4)),
      split_(static_cast<std::size_t>(maxSize_ / 2)),
      bitReverse_(static_cast<std::size_t>(maxSize_ / 2)),
      work_(static_cast<std::size_t>(maxSize_ / 2)) {
  SetSize(maxSize_);
}

bool RealFft::SetSize(int size) {
  if (!IsPowerOfTwo(size) || size < 4 || size > maxSize_) return false;
  if (size == size_) return true;
  size_ = size;
  const int half = size / 2;
  for (int k = 0; k < half / 2; ++k) twiddle_[k] = Unit(static_cast<double>(k) / half);
  for (int k = 0; k < half; ++k) split_[k] = Unit(static_cast<double>(k) / size);
  int bits = 0;
  while ((1 << bits) < half) ++bits;
  // Each index with its bits in reverse order: for half = 8, bits is 3 and i = 3 (011) gives r = 6
  // (110).
  for (int i = 0; i < half; ++i) {
    int r = 0;
    for (int b = 0; b < bits; ++b) r |= ((i >> b) & 1) << (bits - 1 - b);
    bitReverse_[i] = r;
  }
  return true;
}

void RealFft::Complex(bool inverse) {
  const int n = size_ / 2;
  ComplexBin* z = work_.data();
  for (int i = 0; i < n; ++i) {
    const int r = bitReverse_[i];
    // Swapping only when r > i exchanges each pair once; a second swap would undo the first.
    if (r > i) std::swap(z[i], z[r]);
  }
  const double sign = inverse ? -1.0 : 1.0;
  for (int len = 2; len <= n; len *= 2) {
    const int halfLen = len / 2;
    // One table serves every stage by striding through it: with n = 8 and len = 4, step is 2, and
    // k = 1 takes twiddle_[2], a quarter turn.
    const int step = n / len;
    for (int start = 0; start < n; start += len) {
      ComplexBin* a = z + start;
      ComplexBin* b = a + halfLen;
      for (int k = 0; k < halfLen; ++k) {
        const double wr = twiddle_[k * step].re;
        const double wi = sign * twiddle_[k * step].im;
        const double vr = b[k].re * wr - b[k].im * wi;
        const double vi = b[k].re * wi + b[k].im * wr;
        b[k] = {a[k].re - vr, a[k].im - vi};
        a[k] = {a[k].re + vr, a[k].im + vi};
      }
    }
  }
}

void RealFft::Forward(const double* in, ComplexBin* out) {
  const int half = size_ / 2;
  for (int i = 0; i < half; ++i) work_[i] = {in[2 * i], in[2 * i + 1]};
  Complex(false);
  // Even and odd samples' transforms from the packed one, then one radix-2 step.
  for (int k = 0; k <= half; ++k) {
    // The half-length transform repeats after half points, so bin half reads work_[0] again
    // instead of running past the points in use.
    const ComplexBin zk = work_[k == half ? 0 : k];
    const ComplexBin zc = work_[k == 0 ? 0 : half - k];  // Z(half - k), conjugated below
    const double er = 0.5 * (zk.re + zc.re);
    const double ei = 0.5 * (zk.im - zc.im);
    const double orr = 0.5 * (zk.im + zc.im);
    const double oi = -0.5 * (zk.re - zc.re);
    // split_ stops at half - 1; the factor at half is half a turn, -1. For samples 1, 2, 3, 4,
    // E(0) = 4 and O(0) = 6, giving X(0) = 10 and X(2) = -2.
    const ComplexBin w = k == half ? ComplexBin{-1.0, 0.0} : split_[k];
    out[k] = {er + w.re * orr - w.im * oi, ei + w.re * oi + w.im * orr};
  }
}

void RealFft::Inverse(const ComplexBin* in, double* out) {
  const int half = size_ / 2;
  for (int k = 0; k < half; ++k) {
    const ComplexBin xk = in[k];
    const ComplexBin xc = in[half - k];  // X(half - k), conjugated below
    const double er = 0.5 * (xk.re + xc.re);
    const double ei = 0.5 * (xk.im - xc.im);
    const double dr = 0.5 * (xk.re - xc.re);
    const double di = 0.5 * (xk.im + xc.im);
    // O(k) = D(k) / w(k), with w(k) on the unit circle: multiply by its conjugate.
    const ComplexBin w = split_[k];
    const double orr = dr * w.re + di * w.im;
    const double oi = di * w.re - dr * w.im;
    work_[k] = {er - oi, ei + orr};  // E + i O
  }
  Complex(true);
  // Complex leaves the inverse unscaled, so its half points are divided out here.
  const double scale = 1.0 / half;
  for (int i = 0; i < half; ++i) {
    out[2 * i] = work_[i].re * scale;
    out[2 * i + 1] = work_[i].im * scale;
  }
}

}  // namespace qor8
