/*
 * Filters a block by multiplying its spectrum with that of the taps. Filter picks the transform
 * size, has MakeTapSpectrum renew the kept spectrum if needed, then transforms, multiplies and
 * transforms back. Both share block_ and bins_ as work space, so one object can't serve two calls
 * at once.
 */
#include "random/engine/symmetric_fir.h"

#include <algorithm>
#include <cstring>

namespace qor8 {

SymmetricFir::SymmetricFir(int maxTransform)
    : fft_(maxTransform),
      taps_(static_cast<std::size_t>(fft_.MaxSize())),
      tapGain_(static_cast<std::size_t>(fft_.MaxSize() / 2 + 1)),
      block_(static_cast<std::size_t>(fft_.MaxSize())),
      bins_(static_cast<std::size_t>(fft_.MaxSize() / 2 + 1)) {}

void SymmetricFir::MakeTapSpectrum(const float* taps, int tapCount) {
  const int size = fft_.Size();
  std::fill(block_.begin(), block_.begin() + size, 0.0);
  block_[0] = taps[0];
  // Negative m wraps to the end: taps a, b, c at size 8 give a b c 0 0 0 c b, whose spectrum is
  // real.
  for (int m = 1; m < tapCount; ++m) block_[m] = block_[size - m] = taps[m];
  fft_.Forward(block_.data(), bins_.data());
  for (int k = 0; k <= size / 2; ++k) tapGain_[k] = bins_[k].re;
  std::copy(taps, taps + tapCount, taps_.begin());
  tapCount_ = tapCount;
  tapTransform_ = size;
}

bool SymmetricFir::Filter(const float* source, int centre, int count, const float* taps, int tapCount,
                          double gain, float* out) {
  if (tapCount < 1 || count < 1) return false;
  const int reach = count + 2 * (tapCount - 1);
  // The smallest power of two that holds the reach: count 100 with 5 taps reaches 108 samples and
  // takes 128.
  int size = 4;
  while (size < reach) size *= 2;
  if (!fft_.SetSize(size)) return false;
  if (tapCount != tapCount_ || size != tapTransform_ ||
      std::memcmp(taps, taps_.data(), sizeof(float) * static_cast<std::size_t>(tapCount)) != 0) {
    // Must come before the source is loaded, as it overwrites block_.
    MakeTapSpectrum(taps, tapCount);
  }
  // Circular convolution of the block with the taps: the first count + N - 1 outputs past
  // the N - 1 that wrap around are the filter's.
  const float* first = source + centre - (tapCount - 1);
  for (int i = 0; i < reach; ++i) block_[i] = first[i];
  std::fill(block_.begin() + reach, block_.begin() + size, 0.0);
  fft_.Forward(block_.data(), bins_.data());
  for (int k = 0; k <= size / 2; ++k) {
    bins_[k].re *= tapGain_[k];
    bins_[k].im *= tapGain_[k];
  }
  fft_.Inverse(bins_.data(), block_.data());
  const double* filtered = block_.data() + (tapCount - 1);
  for (int i = 0; i < count; ++i) out[i] = static_cast<float>(filtered[i] * gain);
  return true;
}

}  // namespace qor8
